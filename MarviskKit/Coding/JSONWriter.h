#pragma once
// Compact JSON output into a growing buffer: the one place that escapes strings and
// formats numbers, shared by JSONValue::serialize and the record encoder.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace mvk {

class JSONWriter
{
public:
    explicit JSONWriter(bool escapeSlashes) : m_escapeSlashes(escapeSlashes) {}

    QByteArray &buffer() { return m_out; }
    QByteArray take() { return std::move(m_out); }

    void raw(char c) { m_out.append(c); }
    void raw(QByteArrayView bytes) { m_out.append(bytes); }
    void null() { m_out.append("null", 4); }
    void boolean(bool b) { b ? m_out.append("true", 4) : m_out.append("false", 5); }
    void integer(qint64 i);
    void unsignedInteger(quint64 i);
    // Shortest text that reads back as the same double; fixed notation for ordinary
    // magnitudes ("737000000", "0.25"), exponent form outside them ("1e+20").
    // The caller has checked that the value is finite.
    void number(double d);
    void string(QStringView s);
    void stringUtf8(QByteArrayView utf8); // already valid UTF-8 (keys of record tables)

    // Formats a finite double as above; used by the record encoder for plain dates too.
    static QByteArray formatDouble(double d);

private:
    QByteArray m_out;
    bool m_escapeSlashes;
};

} // namespace mvk
