/*
 * Sorts a caught exception by rethrowing it into typed catch clauses, so that a load can tell an
 * expired session or a cancellation from a real failure.
 */
#include "MarviskMac/Shell/LoadErrors.h"

#include "MarviskKit/Session/AuthError.h"
#include "MarviskKit/Transport/APIError.h"
#include "MarviskKit/Transport/TransportError.h"

namespace mvk {

bool isUnauthorized(const std::exception_ptr &error)
{
    // Rethrowing a null exception_ptr is undefined, so null is answered first.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const APIError &apiError) {
        return apiError.kind() == APIError::Kind::unauthorized;
    } catch (const AuthError &authError) {
        return authError.kind() == AuthError::Kind::noToken;
    } catch (...) {
        return false;
    }
}

bool isCancellation(const std::exception_ptr &error, const CancellationToken &token)
{
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const CancellationError &) {
            return true;
        } catch (const TransportError &transportError) {
            if (transportError.code() == QNetworkReply::OperationCanceledError)
                return true;
        } catch (...) {
        }
    }
    // A null error or one of another type ends here, where the token alone decides.
    return token.isCancelled();
}

} // namespace mvk
