#pragma once
// The boxes of the memo panel: a rounded rectangle in the light surface shade behind its
// content, with the corner radius given (10 for status notices, 7 for placeholders).
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace mvk {

class MemoBox : public QWidget
{
    Q_OBJECT
public:
    MemoBox(qreal radius, const QMargins &inset, QWidget *parent = nullptr);
    QVBoxLayout *content() const { return m_content; }

    // A status notice: the title and, when there is one, the detail (identifier "memo-status").
    static MemoBox *statusNotice(const QString &title, const std::optional<QString> &detail, QWidget *parent);
    // A placeholder for what the panel does not draw (charts, unreadable tables).
    static MemoBox *placeholder(const QString &text, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
    QVBoxLayout *m_content;
};

} // namespace mvk
