#pragma once
// The pull parser under JSONValue::parse and the record decoder. It reads UTF-8 JSON
// straight from the caller's bytes: records decode without an intermediate tree, keys are
// compared in place, and a text without escapes becomes a QString in one copy.
// Strict: invalid UTF-8, lone surrogates, control characters in strings, trailing commas,
// leading zeros and anything after the value are refused (dataCorrupted). Nesting deeper
// than `maxDepth` is refused too, so a hostile document cannot exhaust the stack.
#include "MarviskKit/Coding/DecodingError.h"

#include <QByteArrayView>
#include <QString>

#include <string>

namespace mvk {

class JSONValue;

class JSONReader
{
public:
    static constexpr int maxDepth = 512;

    explicit JSONReader(QByteArrayView json);

    // The first significant character of the next value ('{', '[', '"', 't', 'f', 'n',
    // '-' or a digit), or '\0' at the end of input. Skips white space.
    char peek()
    {
        skipWhitespace();
        return m_p < m_end ? *m_p : '\0';
    }
    // The JSON kind of the next value, by its first character, for error messages.
    const char *peekKindName();

    // Consumes `null` when it comes next.
    bool consumeNull();
    bool readBool();           // expects true/false (caller checked peek)
    QByteArrayView readNumber(); // validates the grammar; a view into the input
    QString readString();      // expects '"'
    void skipValue();
    JSONValue readValue();
    // Requires that only white space remains.
    void finish();

    // Containers. `first` is true on the first call for a container.
    void beginObject(); // expects '{'
    bool nextMember(bool first); // positions at the key; false (and consumes '}') at the end
    struct Key
    {
        QByteArrayView utf8; // the unescaped key
        bool ascii = true;   // no byte above 0x7f
        std::string storage; // used only when the key held escapes
    };
    void readKey(Key &key); // reads the key and its ':'
    // A string value as unescaped UTF-8, without building a QString (raw values, dates).
    void readStringBytes(Key &text);
    void beginArray();      // expects '['
    bool nextElement(bool first);

    // Rewinding, for lenient lists that skip an element that failed half-way.
    struct Mark
    {
        const char *p;
        int depth;
    };
    Mark mark() const { return {m_p, m_depth}; }
    void reset(Mark m)
    {
        m_p = m.p;
        m_depth = m.depth;
    }

    [[noreturn]] void fail(const char *what) const;

private:
    void skipWhitespace()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }
    struct StringSpan
    {
        const char *begin;
        const char *end; // before the closing quote
        bool escapes;
        bool ascii;
    };
    StringSpan scanString();
    void enter();
    void leave() { --m_depth; }
    void skipLiteral(const char *word, int length);

    const char *m_start;
    const char *m_p;
    const char *m_end;
    int m_depth = 0;
};

} // namespace mvk
