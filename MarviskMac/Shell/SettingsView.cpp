/*
 * Builds the settings form and keeps it in step with the theme and the signed-in account. A picked
 * appearance goes first to the store and then to MacTheme, whose change signal leads back to the
 * picker, so changes made elsewhere show up here as well. Account text and the button's enabled
 * state are recomputed together whenever the auth state or the current user changes. The server
 * line is filled once, during construction.
 */
#include "MarviskMac/Shell/SettingsView.h"

#include "MarviskKit/Session/AuthService.h"
#include "MarviskMac/Shell/AuthModel.h"
#include "MarviskMac/Shell/MacAppModel.h"
#include "MarviskMac/Shell/ShortcutHint.h"
#include "MarviskMac/Shell/UserDefaults.h"
#include "MarviskMac/Widgets/AppearanceSetting.h"
#include "MarviskMac/Widgets/MacTheme.h"
#include "MarviskMac/Widgets/ThemedLabel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace mvk {

namespace {

// A one-line label that fits any width: a long address is shortened in the middle (the
// tooltip has it whole), so it never runs past the window's fixed width.
class ElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // A plain label asks for at least the width of its text. Reporting zero width lets the layout
    // make it narrower than the address, which is what gives the eliding in paintEvent something
    // to do; the height stays the label's own.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        const QRect area = contentsRect();
        // Elides at paint time against the current width, so text() keeps the whole address for
        // the tooltip to read.
        painter.drawText(area, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
    }
};

} // namespace

SettingsView::SettingsView(MacAppModel *app, std::shared_ptr<UserDefaults> appearanceStore, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_appearanceStore(std::move(appearanceStore))
{
    setObjectName(QStringLiteral("settings-view"));
    setFixedWidth(420);
    auto *form = new QFormLayout(this);
    form->setContentsMargins(24, 24, 24, 24);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);

    m_appearance = new QComboBox(this);
    m_appearance->setObjectName(QStringLiteral("settings-appearance"));
    // Each item shows the label but carries the raw value as its data; both the lookup in
    // followAppearance and the activated handler go by that data, so labels can change freely.
    for (AppearanceSetting setting : allAppearanceSettings)
        m_appearance->addItem(appearanceLabel(setting), rawValue(setting));
    form->addRow(QStringLiteral("Appearance"), m_appearance);

    auto *account = new QWidget(this);
    auto *accountColumn = new QVBoxLayout(account);
    accountColumn->setContentsMargins(0, 0, 0, 0);
    accountColumn->setSpacing(6);
    m_account = new ElidedLabel(account);
    m_account->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_account->setObjectName(QStringLiteral("settings-account"));
    // Plain text keeps the label from interpreting the account string as markup.
    m_account->setTextFormat(Qt::PlainText);
    m_signOut = new QPushButton(QStringLiteral("Sign Out"), account);
    m_signOut->setObjectName(QStringLiteral("settings-sign-out"));
    // The column takes the whole field, so both lines end at its trailing edge whatever the
    // address's length; the address fills the line and is shortened from its middle.
    account->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    accountColumn->addWidget(m_account);
    accountColumn->addWidget(m_signOut, 0, Qt::AlignRight);
    form->addRow(QStringLiteral("Account"), account);

    m_server = new QLabel(this);
    m_server->setObjectName(QStringLiteral("settings-server"));
    m_server->setTextFormat(Qt::PlainText);
    if (m_app)
        m_server->setText(m_app->environment().displayName());
    form->addRow(QStringLiteral("Server"), m_server);

    followAppearance();
    // activated fires only when the user picks an item, not on setCurrentIndex. That is why
    // followAppearance can move the selection without writing to the store or setting the theme
    // again.
    connect(m_appearance, &QComboBox::activated, this, [this](int index) {
        const auto setting = appearanceFromRawValue(m_appearance->itemData(index).toString());
        if (!setting)
            return;
        // The store is optional: without one the choice still applies to the running application
        // but is not written anywhere.
        if (m_appearanceStore)
            m_appearanceStore->setValue(QString::fromLatin1(appearanceDefaultsKey), rawValue(*setting),
                                        UserDefaults::Write::durable);
        MacTheme::instance().setAppearance(*setting);
    });
    connect(&MacTheme::instance(), &MacTheme::changed, this, &SettingsView::followAppearance);

    connect(m_signOut, &QPushButton::clicked, this, [this] {
        if (m_app)
            m_app->auth()->signOut();
    });
    // Without an app model there is nothing to follow; the call after this block still fills the
    // line with "Signed out" and disables the button.
    if (m_app) {
        connect(m_app->auth(), &AuthModel::stateChanged, this, &SettingsView::followAccount);
        connect(m_app->auth()->authService(), &AuthService::currentUserChanged, this,
                &SettingsView::followAccount);
    }
    followAccount();
    setThemeTextColor(m_account, ThemeColor::textSecondary);
}

QString SettingsView::accountText() const
{
    if (!m_app)
        return QStringLiteral("Signed out");
    // The user may be absent while the session already counts as signed in; the line then reads
    // "Signed in" until currentUserChanged brings the email.
    if (const auto user = m_app->auth()->authService()->currentUser())
        return user->email;
    return m_app->auth()->isSignedIn() ? QStringLiteral("Signed in")
                                                                           : QStringLiteral("Signed out");
}

void SettingsView::followAccount()
{
    m_account->setText(accountText());
    // Taken from the label just updated, so the tooltip has the same text in full; the empty key
    // sequence adds no shortcut to it.
    m_account->setToolTip(tooltipWithShortcut(m_account->text(), {}));
    m_signOut->setEnabled(m_app && m_app->auth()->isSignedIn());
}

void SettingsView::followAppearance()
{
    // findData returns -1 when no item carries the theme's value, and the selection is then left
    // as it was.
    const int index = m_appearance->findData(rawValue(MacTheme::instance().appearance()));
    if (index >= 0)
        m_appearance->setCurrentIndex(index);
}

} // namespace mvk
