#pragma once
// The one write rule of every model: store a value and emit its change signal only when
// it differs from the one held, so equal reloads are silent.
#include <utility>

namespace mvk {

template <typename Owner, typename T, typename U>
bool assignObserved(Owner *owner, T &field, U &&value, void (Owner::*changed)())
{
    if (field == value)
        return false;
    field = std::forward<U>(value);
    Q_EMIT(owner->*changed)();
    return true;
}

} // namespace mvk
