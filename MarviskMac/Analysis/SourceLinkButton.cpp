/*
 * Opens a link through one process-wide opener function shared by all these buttons. The click
 * handler asks for the opener at click time, so setOpener also affects buttons that already exist.
 */
#include "MarviskMac/Analysis/SourceLinkButton.h"

#include "MarviskMac/Analysis/CompsText.h"
#include "MarviskMac/Shell/ShortcutHint.h"
#include "MarviskMac/Widgets/ChipButtonStyle.h"

#include <QDesktopServices>

namespace mvk {

namespace {
SourceLinkButton::Opener &opener()
{
    static SourceLinkButton::Opener open = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return open;
}
} // namespace

// Qt reads a single ampersand in a button title as a shortcut mark; doubling it shows the
// character itself.
SourceLinkButton::SourceLinkButton(const QUrl &link, const QString &written, const QString &identifier,
                                   QWidget *parent)
    : QPushButton(sourceLinkLabel(link, written).replace(QLatin1Char('&'), QStringLiteral("&&")), parent), m_link(link)
{
    setObjectName(identifier);
    setToolTip(plainToolTip(link.toString(QUrl::FullyEncoded)));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    ChipButtonStyle::apply(this);
    connect(this, &QPushButton::clicked, this, [this] { opener()(m_link); });
}

void SourceLinkButton::setOpener(Opener open)
{
    opener() = std::move(open);
}

} // namespace mvk
