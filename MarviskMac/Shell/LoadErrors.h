#pragma once
// The two tests every model's load applies to a failure, in this order:
//   catch (...) {
//       const auto error = std::current_exception();
//       if (stale || isCancellation(error, token)) return;          // drop silently
//       if (isUnauthorized(error)) { authModel->sessionExpired(); return; }
//       ... the model's own failure text ...
//   }
#include "MarviskKit/Async/CancellationToken.h"

#include <exception>

namespace mvk {

// The API's 401 (APIError::unauthorized) or no token held (AuthError::noToken). Every other
// status, a failed sign-in and transport failures are not.
bool isUnauthorized(const std::exception_ptr &error);

// CancellationError, a transfer the network layer reports as cancelled, or any error at
// all once the load's own token has been cancelled.
bool isCancellation(const std::exception_ptr &error, const CancellationToken &token);

} // namespace mvk
