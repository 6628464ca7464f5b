#pragma once
// Finds a cited passage in the text of one PDF page, although the two rarely agree
// character for character: the page has line breaks, dash and quote variants and other
// case; the passage may end in an ellipsis or stop short of the sentence's last mark.
//
// Both texts are folded unit by unit (one UTF-16 unit in, one out, so folded offsets map
// straight back to page offsets) and split into words at passage whitespace. Runs of
// consecutive passage words that occur consecutively on the page are accepted when they
// are the whole passage or long enough to mean something; the result is the page ranges
// of the accepted runs. Offsets are UTF-16 units of the page text, which are also the PDF
// library's character indices (non-BMP characters take two of each).
//
// Pure text processing on Qt Core only, on any thread (each keeps its own buffers).
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace mvk {

struct PassageWord
{
    qsizetype foldedStart = 0; // first unit in FoldedPassage::units
    qsizetype foldedEnd = 0;   // just past the last unit in units
    qsizetype sourceStart = 0; // UTF-16 offset of the first unit in the source text
    qsizetype sourceLast = 0;  // UTF-16 offset of the last unit in the source text (inclusive)

    friend bool operator==(const PassageWord &, const PassageWord &) = default;
};

struct FoldedPassage
{
    QList<char16_t> units; // folded non-whitespace units, in order
    QList<PassageWord> words;

    friend bool operator==(const FoldedPassage &, const FoldedPassage &) = default;
};

struct CleanedPassageSnippet
{
    QString text;
    bool shortened = false; // an ellipsis was removed or the text was cut to 700 units

    friend bool operator==(const CleanedPassageSnippet &, const CleanedPassageSnippet &) = default;
};

// A range of UTF-16 units of the page text.
struct PassageRange
{
    qsizetype location = 0;
    qsizetype length = 0;

    friend bool operator==(const PassageRange &, const PassageRange &) = default;
};

// The longest snippet looked for, in UTF-16 units.
inline constexpr qsizetype kPassageSnippetUnitLimit = 700;

// U+0009–U+000D, U+0020, U+00A0, U+1680, U+2000–U+200B, U+2028, U+2029, U+202F, U+205F,
// U+3000 and U+FEFF (U+0085 is not).
bool isPassageWhitespace(char16_t unit);

// The snippet trimmed, without trailing ellipses and cut to 700 units; none when nothing
// usable (three or fewer non-whitespace units) is left.
std::optional<CleanedPassageSnippet> cleanedPassageSnippet(const std::optional<QString> &snippet);

// Lower case (full mapping, only where it stays one unit), dashes and the minus sign to
// "-", curly single quotes and primes to "'", curly double quotes to '"'.
char16_t foldedPassageUnit(char16_t unit);

FoldedPassage foldedPassageText(QStringView text);

// The page ranges of the passage, in the order the runs were accepted; empty when nothing
// acceptable was found.
QList<PassageRange> findPassageRanges(const std::optional<QString> &snippet, QStringView pageText);

// The key of a folded word: its first unit in the high 16 bits, its second (or 0) below.
quint32 passageWordKey(const FoldedPassage &passage, const PassageWord &word);

} // namespace mvk
