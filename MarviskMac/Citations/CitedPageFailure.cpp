/*
 * Sorts a caught exception into one of the kinds of CitedPageFailure and gives each kind its
 * wording, one set for a failed open and one for a failed load. Both sets work from the kind
 * alone, so an error that is to read differently needs its own kind in classifyFailure first.
 */
#include "MarviskMac/Citations/CitedPageFailure.h"

#include "MarviskKit/Transport/APIError.h"

namespace mvk {

CitedPageFailure classifyFailure(const std::exception_ptr &error)
{
    try {
        // Rethrowing lets the handlers below sort the exception by type. A null pointer throws
        // nothing and ends at other.
        if (error)
            std::rethrow_exception(error);
    } catch (const ResponseTooLargeError &) {
        return CitedPageFailure::tooLarge;
    } catch (const APIError &apiError) {
        if (apiError.kind() == APIError::Kind::httpError) {
            switch (apiError.status()) {
            case 403:
                return CitedPageFailure::noAccess;
            case 404:
                return CitedPageFailure::notAvailable;
            case 409:
                return CitedPageFailure::mismatch;
            // Statuses such as 500 end at other, the kind for which the pane offers a retry.
            default:
                break;
            }
        }
    } catch (...) {
    }
    return CitedPageFailure::other;
}

QString citedFailureMessage(CitedPageFailure failure)
{
    switch (failure) {
    case CitedPageFailure::notAvailable:
        return QStringLiteral("This source is not available.");
    case CitedPageFailure::noAccess:
        return QStringLiteral("You don't have access to this document.");
    case CitedPageFailure::mismatch:
        return QStringLiteral("This citation doesn't match the stored document.");
    case CitedPageFailure::tooLarge:
        return QStringLiteral("This file is too large to open from here.");
    case CitedPageFailure::other:
        break;
    }
    return QStringLiteral("Couldn't open the file.");
}

QString citedLoadFailureText(CitedPageFailure failure)
{
    switch (failure) {
    case CitedPageFailure::tooLarge:
        return QStringLiteral("This file is too large to show here.");
    case CitedPageFailure::other:
        return QStringLiteral("Couldn't load the cited page.");
    default:
        // Kinds without load wording of their own share the open's words, so a change there shows
        // in both places.
        return citedFailureMessage(failure);
    }
}

} // namespace mvk
