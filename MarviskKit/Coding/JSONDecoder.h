#pragma once
// One decoding run over JSON bytes: the reader, the options, and the typed reads that
// every coder is built from. A read that meets null where a value is required throws
// valueNotFound; one that meets another JSON kind throws typeMismatch.
#include "MarviskKit/Coding/CodingOptions.h"
#include "MarviskKit/Coding/DecodingError.h"
#include "MarviskKit/Coding/JSONReader.h"

#include <QByteArrayView>
#include <QString>

namespace mvk {

class JSONValue;

class JSONDecoder
{
public:
    JSONDecoder(QByteArrayView json, const Options &options) : m_reader(json), m_options(options) {}

    const Options &options() const { return m_options; }
    JSONReader &reader() { return m_reader; }

    char peek() { return m_reader.peek(); }
    bool consumeNull() { return m_reader.consumeNull(); }

    bool readBool();
    QByteArrayView readNumberText();
    QString readString();
    // A string as unescaped UTF-8 into `text` (no QString made).
    void readStringBytes(JSONReader::Key &text);
    qint64 readInteger(qint64 min, qint64 max, const char *typeName);
    double readDouble();
    JSONValue readValue(); // any JSON, null included
    void skipValue() { m_reader.skipValue(); }

    // Checks the next value's kind: '{', '[' or '"' (also used for numbers: 'n' for a number).
    void expectObject(const char *typeName);
    void expectArray(const char *typeName);

    [[noreturn]] void typeMismatch(const char *typeName);
    [[noreturn]] static void corrupted(const QString &message);

    void finish() { m_reader.finish(); }

private:
    void expect(bool ok, const char *typeName);

    JSONReader m_reader;
    Options m_options;
};

} // namespace mvk
