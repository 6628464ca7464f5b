#pragma once
// The one write rule of every model: store a value and emit its change signal only when
// it differs from the one held, so equal reloads are silent.
#include <type_traits>
#include <utility>

namespace mvk {

// `changed` may be a signal of a base (ConversationModelBase::isSendingChanged).
template <typename Owner, typename SignalOwner, typename T, typename U>
bool assignObserved(Owner *owner, T &field, U &&value, void (SignalOwner::*changed)())
{
    static_assert(std::is_base_of_v<SignalOwner, Owner>);
    if (field == value)
        return false;
    field = std::forward<U>(value);
    Q_EMIT(owner->*changed)();
    return true;
}

} // namespace mvk
