/*
 * Fills what()'s bytes from m_description, because the parameter is already moved from.
 */
#include "MarviskKit/Session/KeychainError.h"

namespace mvk {

KeychainError::KeychainError(int code, QString description)
    : m_code(code), m_description(std::move(description)), m_what(m_description.toUtf8())
{
}

} // namespace mvk
