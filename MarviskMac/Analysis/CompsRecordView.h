#pragma once
// A comparables figure's record, shown in its popover: the title, the full figure, where
// it comes from, what kind of figure it is and, for a precedent with one, its link.
#include "MarviskMac/Analysis/CompsRecordContent.h"

#include <QWidget>

namespace mvk {

class CompsRecordView : public QWidget
{
    Q_OBJECT
public:
    CompsRecordView(const QString &title, const QString &full, const CompsRecordContent &content,
                    QWidget *parent = nullptr);
};

} // namespace mvk
