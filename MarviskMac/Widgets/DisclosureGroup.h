#pragma once
// A titled group whose content the user shows or hides; closed at first.
#include <QWidget>

class QToolButton;

namespace mvk {

class DisclosureGroup : public QWidget
{
    Q_OBJECT
public:
    DisclosureGroup(const QString &title, QWidget *content, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    bool isExpanded() const;
    void setExpanded(bool expanded);
    QToolButton *toggle() const { return m_toggle; }
    QWidget *content() const { return m_content; }

private:
    QToolButton *m_toggle;
    QWidget *m_content;
};

} // namespace mvk
