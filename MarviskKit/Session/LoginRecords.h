#pragma once
// The wire records of the login exchange, coded through the API client's coders
// (snake_case keys). Every field is required.
#include "MarviskKit/Coding/CodingFields.h"
#include "MarviskKit/Records/User.h"

#include <QString>

#include <tuple>

namespace mvk {

struct LoginRequest
{
    QString email;
    QString password;

    friend bool operator==(const LoginRequest &, const LoginRequest &) = default;
    static auto codingFields()
    {
        return std::tuple{field("email", &LoginRequest::email), field("password", &LoginRequest::password)};
    }
};

struct TokenResponse
{
    QString accessToken;
    QString tokenType; // decoded, not used

    friend bool operator==(const TokenResponse &, const TokenResponse &) = default;
    static auto codingFields()
    {
        return std::tuple{field("accessToken", &TokenResponse::accessToken),
                          field("tokenType", &TokenResponse::tokenType)};
    }
};

struct LoginResponse
{
    TokenResponse token;
    User user;

    friend bool operator==(const LoginResponse &, const LoginResponse &) = default;
    static auto codingFields()
    {
        return std::tuple{field("token", &LoginResponse::token), field("user", &LoginResponse::user)};
    }
};

} // namespace mvk
