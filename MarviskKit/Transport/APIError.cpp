/*
 * Gives each failure kind a fixed English sentence; these are string literals, so the returned
 * pointer stays valid after the exception is gone.
 */
#include "MarviskKit/Transport/APIError.h"

namespace mvk {

const char *APIError::what() const noexcept
{
    switch (m_kind) {
    case Kind::httpError:
        return "The server answered with an error status.";
    case Kind::invalidURL:
        return "The request address is not a valid URL.";
    case Kind::invalidResponse:
        return "The answer is not an HTTP response.";
    case Kind::unauthorized:
        return "The server refused the credentials.";
    }
    // Reached only when m_kind holds none of the listed enumerators.
    return "API error";
}

} // namespace mvk
