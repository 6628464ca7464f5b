#pragma once
// Small text rules of the workspace's titles. Lengths and cuts count user-perceived
// characters (grapheme clusters), so a cut never splits a surrogate pair, an emoji
// sequence or a letter from its combining marks.
#include <QString>

#include <optional>

namespace mvk {

// A title as it reads inside a sentence ("Close investment memo"): the first character is
// lower-cased unless the first word is an abbreviation (two or more characters, and every
// letter in it upper-case: "IC package", "DCF valuation", "3D model", "2024 plan").
QString midSentenceTitle(const QString &title);

// `text` whole when it has at most `maxCharacters` grapheme clusters; otherwise its first
// `maxCharacters` − 1 clusters followed by "…".
QString truncatedTitle(const QString &text, qsizetype maxCharacters);

// The initial of the sidebar's avatar: the first character of the name's part before any
// "@", upper-cased; "·" without a name or when nothing is left.
QString accountInitial(const std::optional<QString> &displayName);

} // namespace mvk
