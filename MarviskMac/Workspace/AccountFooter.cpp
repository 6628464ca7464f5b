/*
 * Lays out and paints the sidebar's account strip: two text lines, a settings button and a
 * hand-painted avatar circle. setAccount brings in the data; it stores the initial and the full
 * name, then refreshes the label and repaints. The name label holds only a shortened copy of
 * m_name, so it is cut again from the full name on each resize. A click on the button is passed on
 * as settingsRequested.
 */
#include "MarviskMac/Workspace/AccountFooter.h"

#include "MarviskMac/Shell/MarviskCommands.h"
#include "MarviskMac/Shell/ShortcutHint.h"
#include "MarviskMac/Widgets/HoverButton.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Widgets/ThemedLabel.h"
#include "MarviskMac/Workspace/TitleText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace mvk {

namespace {
constexpr int kAvatar = 26;
}

AccountFooter::AccountFooter(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sidebar-account"));
    auto *row = new QHBoxLayout(this);
    // 12 + 26 + 9 = 47 points on the left: the gap before the avatar, the circle and the gap after
    // it. paintEvent uses the same 12 and kAvatar, so change them together.
    row->setContentsMargins(12 + kAvatar + 9, 9, 8, 9); // the avatar is painted in the leading inset
    row->setSpacing(9);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(1);
    m_nameLabel = new QLabel(this);
    m_nameLabel->setObjectName(QStringLiteral("sidebar-account-name"));
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setFont(MacTheme::font(ThemeFont::bodyMedium));
    m_nameLabel->setMinimumWidth(1);
    // With its width hint ignored, a long name cannot widen the sidebar, and the shortened text
    // does not feed back into the layout.
    m_nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_environment = new QLabel(this);
    m_environment->setObjectName(QStringLiteral("sidebar-environment"));
    m_environment->setTextFormat(Qt::PlainText);
    m_environment->setFont(MacTheme::font(ThemeFont::footnote));
    lines->addWidget(m_nameLabel);
    lines->addWidget(m_environment);
    row->addLayout(lines, 1);
    m_settings = new IconButton(QStringLiteral("gearshape"), 14, QSize(28, 26), this);
    m_settings->setObjectName(QStringLiteral("sidebar-settings"));
    m_settings->setToolTip(
        tooltipWithShortcut(QStringLiteral("Settings"), MarviskCommands::shortcut(MenuCommand::settings)));
    m_settings->setAccessibleName(QStringLiteral("Settings"));
    connect(m_settings, &QAbstractButton::clicked, this, &AccountFooter::settingsRequested);
    row->addWidget(m_settings);
    setThemeTextColor(m_nameLabel, ThemeColor::text);
    setThemeTextColor(m_environment, ThemeColor::textMuted);
    connect(&MacTheme::instance(), &MacTheme::changed, this, qOverload<>(&QWidget::update));
    // Needs both labels, so it comes last; until the owner sets an account the strip reads "Signed
    // out".
    setAccount(std::nullopt, false, QString());
}

void AccountFooter::setAccount(const std::optional<QString> &displayName, bool isSignedIn, const QString &environment)
{
    m_initial = accountInitial(displayName);
    // A given name wins even when isSignedIn is false.
    m_name = displayName ? *displayName : (isSignedIn ? QStringLiteral("Signed in") : QStringLiteral("Signed out"));
    m_environment->setText(QStringLiteral("Marvisk \u00B7 ") + environment);
    updateNameLabel();
    update();
}

QString AccountFooter::environmentLine() const
{
    return m_environment->text();
}

void AccountFooter::updateNameLabel()
{
    // Shortened in the middle, so the end of a long address stays visible.
    const int available = qMax(1, m_nameLabel->width());
    m_nameLabel->setText(m_nameLabel->fontMetrics().elidedText(m_name, Qt::ElideMiddle, available));
    m_nameLabel->setToolTip(plainToolTip(m_name));
}

void AccountFooter::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout has already resized the label by now, so its width is the new one.
    updateNameLabel();
}

void AccountFooter::paintEvent(QPaintEvent *)
{
    const MacTheme &theme = MacTheme::instance();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Dividing by 2.0 keeps the half: at height 45 the circle starts at y 9.5.
    const QRectF avatar(12, (height() - kAvatar) / 2.0, kAvatar, kAvatar);
    p.setPen(Qt::NoPen);
    p.setBrush(theme.color(ThemeColor::surfaceLight));
    p.drawEllipse(avatar);
    QFont f = MacTheme::font(ThemeFont::footnote);
    f.setPointSizeF(MacTheme::pointSize(10.5));
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(theme.color(ThemeColor::textSecondary));
    p.drawText(avatar, Qt::AlignCenter, m_initial);
}

} // namespace mvk
