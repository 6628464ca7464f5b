#pragma once
// A titled section of an analysis panel: the title (13 medium, a heading), a hairline,
// then the content; 16 points below the whole.
#include <QWidget>

class QVBoxLayout;

namespace mvk {

class ValuationSection : public QWidget
{
    Q_OBJECT
public:
    explicit ValuationSection(const QString &title, QWidget *parent = nullptr);

    QString title() const;
    // Children of the content, top to bottom.
    void addContent(QWidget *widget);
    QVBoxLayout *contentLayout() const { return m_content; }

private:
    QVBoxLayout *m_content;
};

} // namespace mvk
