/*
 * Renames keys in both directions with two templates, fromSnake and toSnake, which walk the key
 * and append to an output. The traits supply the letter and digit tests, so one set of rules
 * serves both QChar text and single bytes. The UTF-8 functions use the byte form only for pure
 * ASCII keys and otherwise go through QString. The directions are not inverses: dealID becomes
 * deal_id, which comes back as dealId.
 */
#include "MarviskKit/Coding/KeyConversion.h"
#include "MarviskKit/Coding/Utf8Text.h"

namespace mvk {

namespace {

struct AsciiTraits
{
    using Char = char;
    static bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
    static bool isLower(char c) { return c >= 'a' && c <= 'z'; }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static char toUpper(char c) { return isLower(c) ? char(c - 32) : c; }
    static char toLower(char c) { return isUpper(c) ? char(c + 32) : c; }
};

struct UnicodeTraits
{
    using Char = QChar;
    static bool isUpper(QChar c) { return c.isUpper(); }
    static bool isLower(QChar c) { return c.isLower(); }
    static bool isDigit(QChar c) { return c.isDigit(); }
    static QChar toUpper(QChar c) { return c.toUpper(); }
    static QChar toLower(QChar c) { return c.toLower(); }
};

template <typename Traits, typename In, typename Out> void fromSnake(const In &in, Out &out)
{
    const qsizetype n = qsizetype(in.size());
    qsizetype first = 0;
    while (first < n && in[first] == '_')
        ++first;
    // A key that is empty or all underscores is copied as it is; past this point in[first] is a
    // real character, which is what stops the backward loop below without a bounds check.
    if (first == n) {
        out.append(in);
        return;
    }
    qsizetype last = n - 1;
    while (in[last] == '_')
        --last;
    bool inner = false;
    for (qsizetype i = first; i <= last && !inner; ++i)
        inner = in[i] == '_';
    if (!inner) {
        out.append(in);
        return;
    }
    // For "_deal_ID_", first is 1 and last is 7: the "_" before first is copied, then "deal"
    // unchanged, then "Id", and the slice after last restores the closing "_".
    out.append(in.sliced(0, first));
    bool firstPiece = true;
    qsizetype i = first;
    while (i <= last) {
        if (in[i] == '_') {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end <= last && in[end] != '_')
            ++end;
        if (firstPiece) {
            out.append(in.sliced(i, end - i));
            firstPiece = false;
        } else {
            out.push_back(Traits::toUpper(in[i]));
            for (qsizetype k = i + 1; k < end; ++k)
                out.push_back(Traits::toLower(in[k]));
        }
        i = end;
    }
    out.append(in.sliced(last + 1));
}

template <typename Traits, typename In, typename Out> void toSnake(const In &in, Out &out)
{
    const qsizetype n = qsizetype(in.size());
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = in[i];
        if (Traits::isUpper(c) && i > 0) {
            const auto prev = in[i - 1];
            const bool afterWord = Traits::isLower(prev) || Traits::isDigit(prev);
            // In myURLValue the V gets an underscore because L is upper-case and a is lower-case,
            // while R and L get none. The i + 1 < n test keeps a closing run such as the ID of
            // dealID together.
            const bool endsCapitalRun = Traits::isUpper(prev) && i + 1 < n && Traits::isLower(in[i + 1]);
            if (afterWord || endsCapitalRun)
                out.push_back('_');
        }
        out.push_back(Traits::toLower(c));
    }
}

bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// A std::string that takes QByteArrayView slices, for the ASCII fast path.
struct StdOut
{
    std::string &s;
    void append(QByteArrayView v) { s.append(v.data(), size_t(v.size())); }
    void push_back(char c) { s.push_back(c); }
};

} // namespace

QString convertFromSnakeCase(QStringView key)
{
    QString out;
    out.reserve(key.size());
    fromSnake<UnicodeTraits>(key, out);
    return out;
}

QString convertToSnakeCase(QStringView key)
{
    QString out;
    out.reserve(key.size() + 4);
    toSnake<UnicodeTraits>(key, out);
    return out;
}

void convertFromSnakeCase(QByteArrayView utf8Key, std::string &out)
{
    // The old content of out is dropped before the key is read, so utf8Key must not point into
    // out.
    out.clear();
    if (isAscii(utf8Key)) {
        StdOut sink{out};
        fromSnake<AsciiTraits>(utf8Key, sink);
        return;
    }
    const QByteArray converted = convertFromSnakeCase(utf8Text(utf8Key)).toUtf8();
    out.assign(converted.constData(), size_t(converted.size()));
}

QByteArray convertToSnakeCase(QByteArrayView utf8Key)
{
    if (!isAscii(utf8Key))
        return convertToSnakeCase(utf8Text(utf8Key)).toUtf8();
    QByteArray out;
    out.reserve(utf8Key.size() + 4);
    toSnake<AsciiTraits>(utf8Key, out);
    return out;
}

} // namespace mvk
