#pragma once
// One comparable company: its name and ticker, then its figures or the withheld line,
// closed by a hairline.
#include "MarviskMac/Analysis/CompsRecordContent.h"

#include <QWidget>

namespace mvk {

class PeerRow : public QWidget
{
    Q_OBJECT
public:
    PeerRow(const ComparablePeer &peer, const CompsOrigin &origin, QWidget *parent = nullptr);
};

} // namespace mvk
