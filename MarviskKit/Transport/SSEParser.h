#pragma once
// Line framing of an event stream: lines end at LF, CR or CR LF (also when the CR and the
// LF arrive in different chunks), and each line is classified on its own.
#include <QByteArray>
#include <QByteArrayView>

#include <cstring>
#include <optional>

namespace mvk {

struct SSEField
{
    enum class Kind { data, event };
    Kind kind;
    QByteArrayView value; // trimmed of spaces and tabs; points into the line
};

// "data:" and "event:" lines give their trimmed value; blank lines, comments (":"),
// other fields and a bare field name give nothing. Exact and case-sensitive.
inline std::optional<SSEField> parseEventLine(QByteArrayView line)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    const char *begin = line.data();
    const char *end = begin + line.size();
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;
    const qsizetype size = end - begin;
    if (size == 0 || *begin == ':')
        return std::nullopt;
    const auto valueAfter = [&](qsizetype prefix) {
        const char *v = begin + prefix;
        while (v < end && isBlank(*v))
            ++v;
        return QByteArrayView(v, end - v);
    };
    if (size >= 5 && std::memcmp(begin, "data:", 5) == 0)
        return SSEField{SSEField::Kind::data, valueAfter(5)};
    if (size >= 6 && std::memcmp(begin, "event:", 6) == 0)
        return SSEField{SSEField::Kind::event, valueAfter(6)};
    return std::nullopt;
}

class SSELineSplitter
{
public:
    // The longest line taken, without its line break. A server that trickles one endless
    // line would otherwise grow the buffer without bound.
    static constexpr qsizetype kMaxLineLength = 1024 * 1024;

    // Calls `onLine(QByteArrayView)` for every complete line of `chunk`, without its line
    // break; `onLine` returns false to stop (the rest is dropped). Returns false once stopped,
    // also when a line grew past kMaxLineLength (then `overflowed()` is true).
    template <typename OnLine> bool feed(QByteArrayView chunk, OnLine &&onLine)
    {
        if (m_overflowed)
            return false;
        const char *p = chunk.data();
        const char *end = p + chunk.size();
        if (m_afterCR && p < end) {
            m_afterCR = false;
            if (*p == '\n')
                ++p;
        }
        // Find the next CR and the next LF separately: memchr is fast, and most streams
        // have no CR at all, so that search runs once per chunk.
        const char *nextCR = find(p, end, '\r');
        while (p < end) {
            const char *nextLF = find(p, end, '\n');
            const char *cut = nextLF < nextCR ? nextLF : nextCR;
            if (cut == end) {
                if (!holdsWithin(end - p))
                    return false;
                m_partial.append(p, end - p);
                break;
            }
            if (!deliver(QByteArrayView(p, cut - p), onLine))
                return false;
            p = cut + 1;
            if (cut == nextCR) {
                if (p < end && *p == '\n')
                    ++p;
                else if (p == end)
                    m_afterCR = true;
                nextCR = find(p, end, '\r');
            }
        }
        return true;
    }

    bool overflowed() const { return m_overflowed; }

    // The body ended: a last line without a line break still counts.
    template <typename OnLine> void finish(OnLine &&onLine)
    {
        if (!m_overflowed && !m_partial.isEmpty()) {
            const QByteArray last = std::exchange(m_partial, {});
            onLine(QByteArrayView(last));
        }
    }

private:
    static const char *find(const char *p, const char *end, char c)
    {
        if (p == end)
            return end; // memchr must not see the null data of an empty chunk, even for 0 bytes
        const void *hit = std::memchr(p, c, size_t(end - p));
        return hit ? static_cast<const char *>(hit) : end;
    }

    // False (and overflowed) when `more` bytes would make the current line too long.
    bool holdsWithin(qsizetype more)
    {
        if (m_partial.size() + more <= kMaxLineLength)
            return true;
        m_overflowed = true;
        m_partial.clear();
        return false;
    }

    template <typename OnLine> bool deliver(QByteArrayView piece, OnLine &onLine)
    {
        if (!holdsWithin(piece.size()))
            return false;
        if (m_partial.isEmpty())
            return onLine(piece);
        m_partial.append(piece);
        const QByteArray line = std::exchange(m_partial, {});
        return onLine(QByteArrayView(line));
    }

    QByteArray m_partial;
    bool m_afterCR = false;
    bool m_overflowed = false;
};

} // namespace mvk
