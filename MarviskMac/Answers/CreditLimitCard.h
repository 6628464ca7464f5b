#pragma once
// The notice shown when the workspace has run out of credits, with a button that opens
// billing in the web app (the notice's path under the web app's address).
#include "MarviskMac/Conversation/ConversationRecords.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class QPushButton;

namespace mvk {

class CreditLimitCard : public QWidget
{
    Q_OBJECT
public:
    using OpenURL = std::function<void(const QUrl &)>;

    // `openURL` defaults to the desktop's browser.
    CreditLimitCard(const CreditLimitNotice &notice, const QUrl &webAppURL, OpenURL openURL = {},
                    QWidget *parent = nullptr);

    QPushButton *billingButton() const { return m_billing; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *m_billing = nullptr;
};

} // namespace mvk
