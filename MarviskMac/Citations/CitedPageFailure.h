#pragma once
// Why a cited page could not be loaded or opened, and the words for it.
#include <QString>

#include <exception>

namespace mvk {

enum class CitedPageFailure { notAvailable, noAccess, mismatch, tooLarge, other };

// ResponseTooLargeError → tooLarge; HTTP 403 → noAccess, 404 → notAvailable, 409 →
// mismatch; everything else (other statuses, other API errors, file system, decoding,
// transport) → other. Callers test cancellation and a refused token first.
CitedPageFailure classifyFailure(const std::exception_ptr &error);

// The message of a failed open.
QString citedFailureMessage(CitedPageFailure failure);
// The text the cited-page pane shows for a failed load (differs for tooLarge and other).
QString citedLoadFailureText(CitedPageFailure failure);

} // namespace mvk
