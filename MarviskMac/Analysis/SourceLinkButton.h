#pragma once
// The button that opens a data source's link in the user's browser, unchanged: titled
// "Open source link (host)", the address as its tooltip, drawn as a chip.
#include <QPushButton>
#include <QUrl>

#include <functional>

namespace mvk {

class SourceLinkButton : public QPushButton
{
    Q_OBJECT
public:
    // `written` is the link's text, whose spelling of the host the title keeps.
    SourceLinkButton(const QUrl &link, const QString &written, const QString &identifier, QWidget *parent = nullptr);

    const QUrl &link() const { return m_link; }

    // How links are opened: the desktop's opener unless a test replaces it.
    using Opener = std::function<bool(const QUrl &)>;
    static void setOpener(Opener opener);

private:
    QUrl m_link;
};

} // namespace mvk
