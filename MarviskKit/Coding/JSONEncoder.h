#pragma once
// One encoding run: the output buffer and the options every coder writes with.
#include "MarviskKit/Coding/CodingOptions.h"
#include "MarviskKit/Coding/JSONWriter.h"

namespace mvk {

class JSONValue;

class JSONEncoder
{
public:
    explicit JSONEncoder(const Options &options) : m_writer(options.escapeSlashes), m_options(options) {}

    const Options &options() const { return m_options; }
    JSONWriter &writer() { return m_writer; }
    // Writes a tree as it is (its member names are never converted).
    void writeValue(const JSONValue &value);
    // Throws EncodingError for NaN and infinities.
    void writeDouble(double d);
    QByteArray take() { return m_writer.take(); }

private:
    JSONWriter m_writer;
    Options m_options;
};

} // namespace mvk
