#pragma once
// A titled row of exclusive segments. `activated` reports only the user's choice.
#include <QWidget>

class QAbstractButton;
class QButtonGroup;

namespace mvk {

class SegmentedPicker : public QWidget
{
    Q_OBJECT
public:
    SegmentedPicker(const QString &title, const QStringList &segments, QWidget *parent = nullptr);

    int currentIndex() const;
    void setCurrentIndex(int index); // silent
    QAbstractButton *segment(int index) const;

Q_SIGNALS:
    void activated(int index);

private:
    QButtonGroup *m_group;
};

} // namespace mvk
