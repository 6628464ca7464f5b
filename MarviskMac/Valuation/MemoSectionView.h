#pragma once
// One section of a complete memo: its serif title, then a view per block of its text
// (Markdown, table, chart placeholder, the unreadable-table box).
#include "MarviskMac/Valuation/InvestmentMemo.h"
#include "MarviskMac/Valuation/MemoText.h"

#include <QWidget>

namespace mvk {

class MemoSectionView : public QWidget
{
    Q_OBJECT
public:
    MemoSectionView(const MemoText::OrderedSection &section, const InvestmentMemo &memo, QWidget *parent = nullptr);
};

} // namespace mvk
