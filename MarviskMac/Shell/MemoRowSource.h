#pragma once
// What the deliverables panel's memo row reads of a deal's investment-memo model. The
// memo model implements it; without one the row reads "Read".
#include <QString>

#include <optional>

namespace mvk {

class MemoRowSource
{
public:
    virtual ~MemoRowSource() = default;
    // A load has finished successfully.
    virtual bool memoHasLoaded() const = 0;
    // The last load's failure text, if it failed.
    virtual std::optional<QString> memoErrorMessage() const = 0;
    // The memo's status word as received; none when the deal has no memo.
    virtual std::optional<QString> memoStatusWord() const = 0;
};

} // namespace mvk
