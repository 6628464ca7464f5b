#pragma once
// The API client's failure values. They carry no user-facing text: each caller words its own.
#include <QByteArray>
#include <QString>

#include <exception>

namespace mvk {

class APIError : public std::exception
{
public:
    enum class Kind {
        httpError,       // status outside 2xx other than 401; carries status and body
        invalidURL,      // base address and path form no usable URL; carries the endpoint's path
        invalidResponse, // the answer is not an HTTP response
        unauthorized,    // the server answered 401
    };

    static APIError httpError(qint64 status, QByteArray body) { return APIError(Kind::httpError, status, std::move(body), {}); }
    static APIError invalidURL(QString path) { return APIError(Kind::invalidURL, 0, {}, std::move(path)); }
    static APIError invalidResponse() { return APIError(Kind::invalidResponse, 0, {}, {}); }
    static APIError unauthorized() { return APIError(Kind::unauthorized, 0, {}, {}); }

    Kind kind() const { return m_kind; }
    qint64 status() const { return m_status; }
    const QByteArray &body() const { return m_body; }
    const QString &path() const { return m_path; }

    // Same case with equal payloads.
    bool operator==(const APIError &other) const
    {
        return m_kind == other.m_kind && m_status == other.m_status && m_body == other.m_body && m_path == other.m_path;
    }

    const char *what() const noexcept override;

private:
    APIError(Kind kind, qint64 status, QByteArray body, QString path)
        : m_kind(kind), m_status(status), m_body(std::move(body)), m_path(std::move(path))
    {
    }

    Kind m_kind;
    qint64 m_status;
    QByteArray m_body;
    QString m_path;
};

// An answer would have passed the byte limit of a bounded fetch.
class ResponseTooLargeError : public std::exception
{
public:
    explicit ResponseTooLargeError(qint64 limit) : m_limit(limit) {}
    qint64 limit() const { return m_limit; }
    bool operator==(const ResponseTooLargeError &other) const { return m_limit == other.m_limit; }
    const char *what() const noexcept override { return "The response is larger than the allowed limit."; }

private:
    qint64 m_limit;
};

} // namespace mvk
