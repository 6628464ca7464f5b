#pragma once
// The caption at the head of a comparables section: when the analysis was stored, then the
// data sources of its rows.
#include <QDateTime>
#include <QList>
#include <QWidget>

#include <optional>

namespace mvk {

class CompsCaption : public QWidget
{
    Q_OBJECT
public:
    CompsCaption(const std::optional<QDateTime> &storedAt, const QList<std::optional<QString>> &sources,
                 QWidget *parent = nullptr);
};

} // namespace mvk
