#pragma once
// A deal's latest investment memo as the server writes it, and the classification of its
// status. Decoding is forgiving: only a memo without a string "id" and "status" fails;
// every other malformed member is dropped (sections and visuals one by one).
#include "MarviskKit/Coding/JSONCoding.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace mvk {

struct InvestmentMemo
{
    struct Section
    {
        std::optional<QString> key;
        std::optional<QString> title;
        std::optional<QString> content;
        bool operator==(const Section &) const = default;
        static auto codingFields()
        {
            return std::tuple{field("key", &Section::key), field("title", &Section::title),
                              field("content", &Section::content)};
        }
    };
    struct Visual
    {
        QString id;
        std::optional<QString> title;
        bool operator==(const Visual &) const = default;
        static auto codingFields() { return std::tuple{field("id", &Visual::id), field("title", &Visual::title)}; }
    };

    QString id;
    QString status; // as received
    std::optional<qint64> version;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> completedAt;
    std::optional<qint64> wordCount;
    std::optional<QString> errorMessage;
    QMap<QString, Section> sections; // keyed by the member names as sent
    QList<Visual> visuals;

    bool operator==(const InvestmentMemo &) const = default;
};

struct InvestmentMemoEnvelope
{
    std::optional<InvestmentMemo> memo;
    bool operator==(const InvestmentMemoEnvelope &) const = default;
    static auto codingFields() { return std::tuple{field("memo", &InvestmentMemoEnvelope::memo)}; }
};

template <> struct JSONCoder<InvestmentMemo>
{
    static InvestmentMemo decode(JSONDecoder &d);
    static void encode(JSONEncoder &e, const InvestmentMemo &memo);
};

// Upper-cased (no trimming) and compared: COMPLETE; DRAFT, GENERATING, REGENERATING;
// FAILED; BLOCKED; anything else is `other` with the text as received.
struct MemoStatus
{
    enum class Case { complete, writing, failed, blocked, other };
    Case kind = Case::other;
    QString text; // `other` only

    bool operator==(const MemoStatus &) const = default;
};

MemoStatus memoStatus(const QString &status);
MemoStatus memoStatus(const InvestmentMemo &memo);

} // namespace mvk
