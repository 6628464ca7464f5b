#pragma once
// A failure below HTTP: no answer, a time-out, a broken connection, a TLS failure, a refused
// redirect. Passed on unchanged by every transfer; the description never holds a URL query.
#include <QNetworkReply>
#include <QString>

#include <exception>

namespace mvk {

class TransportError : public std::exception
{
public:
    TransportError(QNetworkReply::NetworkError code, QString description)
        : m_code(code), m_description(std::move(description)), m_what(m_description.toUtf8())
    {
    }

    QNetworkReply::NetworkError code() const { return m_code; }
    const QString &description() const { return m_description; }
    bool isTimeout() const { return m_code == QNetworkReply::TimeoutError; }

    const char *what() const noexcept override { return m_what.constData(); }

private:
    QNetworkReply::NetworkError m_code;
    QString m_description;
    QByteArray m_what;
};

} // namespace mvk
