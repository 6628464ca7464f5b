#pragma once
// One figure of a statement grid: a button with the scaled figure that opens its record,
// or a dash when the row has no figure for the period.
#include "MarviskMac/Published/PublishedStatements.h"
#include "MarviskMac/Published/StatementsText.h"
#include "MarviskMac/Widgets/PopoverFrame.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QPushButton;

namespace mvk {

class StatementCell : public QWidget
{
    Q_OBJECT
public:
    // `statement` and `statements` are shared by every cell of one table.
    StatementCell(const StatementRow &row, const StatementPeriod &period, std::optional<double> value,
                  StatementsText::DisplayScale scale, std::shared_ptr<const PublishedStatement> statement,
                  std::shared_ptr<const PublishedStatements> statements, QWidget *parent = nullptr);

    // The figure's button; null for a missing figure.
    QPushButton *button() const { return m_button; }
    bool showsRecord() const { return m_popover != nullptr; }
    PopoverFrame *popover() const { return m_popover; }

private:
    void openRecord();

    StatementRow m_row;
    StatementPeriod m_period;
    std::optional<double> m_value;
    std::shared_ptr<const PublishedStatement> m_statement;
    std::shared_ptr<const PublishedStatements> m_statements;
    QPushButton *m_button = nullptr;
    QPointer<PopoverFrame> m_popover;
};

} // namespace mvk
