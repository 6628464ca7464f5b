/*
 * Converts investment memos between JSON and the in-memory type, and sorts their status text into
 * cases. Both directions go through MemoWire, which mirrors the nested JSON with its wrapper
 * types, so that InvestmentMemo can hold plain optionals, a map of sections and a flat list of
 * visuals. A section that fails to decode is dropped without losing the rest of the memo.
 */
#include "MarviskMac/Valuation/InvestmentMemo.h"

#include "MarviskKit/Coding/LossyList.h"

namespace mvk {

namespace {

// One section entry: a member that is not a section reads as none and is dropped.
struct LossySection
{
    std::optional<InvestmentMemo::Section> section;
};

// This struct and GenerationConfig exist to reach the list at generationConfig.visuals.specs; the
// memo itself keeps only the list.
struct GenerationVisuals
{
    LenientOptional<LossyList<InvestmentMemo::Visual>> specs;
    static auto codingFields() { return std::tuple{lenientField("specs", &GenerationVisuals::specs)}; }
};

struct GenerationConfig
{
    LenientOptional<GenerationVisuals> visuals;
    static auto codingFields() { return std::tuple{lenientField("visuals", &GenerationConfig::visuals)}; }
};

// The strings in codingFields are the JSON keys, and the same table serves reading and writing. A
// new member needs its entry there as well as a copy in both decode and encode below.
struct MemoWire
{
    QString id;
    QString status;
    LenientOptional<qint64> version;
    LenientOptional<QDateTime> createdAt;
    LenientOptional<QDateTime> completedAt;
    LenientOptional<qint64> wordCount;
    LenientOptional<QString> errorMessage;
    LenientOptional<QMap<QString, LossySection>> sections;
    LenientOptional<GenerationConfig> generationConfig;

    static auto codingFields()
    {
        using R = MemoWire;
        return std::tuple{field("id", &R::id),
                          field("status", &R::status),
                          lenientField("version", &R::version),
                          lenientField("createdAt", &R::createdAt),
                          lenientField("completedAt", &R::completedAt),
                          lenientField("wordCount", &R::wordCount),
                          lenientField("errorMessage", &R::errorMessage),
                          lenientField("sections", &R::sections),
                          lenientField("generationConfig", &R::generationConfig)};
    }
};

} // namespace

// This specialization has to stand before the memo's decode and encode, which need it for the
// values of MemoWire's section map.
template <> struct JSONCoder<LossySection>
{
    static LossySection decode(JSONDecoder &d)
    {
        JSONReader &r = d.reader();
        const JSONReader::Mark start = r.mark();
        try {
            return LossySection{decodeNext<InvestmentMemo::Section>(d)};
        } catch (DecodingError &) {
            // A failed decode can stop in the middle of the value. Going back to its start and
            // skipping it whole leaves the reader at the next map entry. An error raised by the
            // skip itself is not caught here and goes on to the caller.
            r.reset(start);
            r.skipValue();
            return LossySection{};
        }
    }
    static void encode(JSONEncoder &e, const LossySection &s)
    {
        // An empty entry is written as null, so its key still has a value.
        if (s.section)
            encodeNext(e, *s.section);
        else
            e.writer().null();
    }
};

InvestmentMemo JSONCoder<InvestmentMemo>::decode(JSONDecoder &d)
{
    MemoWire w = decodeNext<MemoWire>(d);
    InvestmentMemo memo;
    memo.id = std::move(w.id);
    memo.status = std::move(w.status);
    memo.version = w.version.plain();
    memo.createdAt = w.createdAt.plain();
    memo.completedAt = w.completedAt.plain();
    memo.wordCount = w.wordCount.plain();
    memo.errorMessage = w.errorMessage.plain();
    // Entries whose section did not decode are left out: with "a" readable and "b" not, the memo
    // holds only "a".
    if (w.sections)
        for (auto it = w.sections->cbegin(); it != w.sections->cend(); ++it)
            if (it.value().section)
                memo.sections.insert(it.key(), *it.value().section);
    // Each level may be missing, so each is tested before it is dereferenced; a gap anywhere
    // leaves the visuals at their default.
    if (w.generationConfig && w.generationConfig->visuals && w.generationConfig->visuals->specs)
        memo.visuals = w.generationConfig->visuals->specs->items;
    return memo;
}

void JSONCoder<InvestmentMemo>::encode(JSONEncoder &e, const InvestmentMemo &memo)
{
    MemoWire w;
    w.id = memo.id;
    w.status = memo.status;
    w.version = memo.version;
    w.createdAt = memo.createdAt;
    w.completedAt = memo.completedAt;
    w.wordCount = memo.wordCount;
    w.errorMessage = memo.errorMessage;
    QMap<QString, LossySection> sections;
    for (auto it = memo.sections.cbegin(); it != memo.sections.cend(); ++it)
        sections.insert(it.key(), LossySection{it.value()});
    w.sections = sections;
    // The flat list is wrapped again in its nesting, also when it is empty. Of the generation
    // config, only the visuals are written back.
    w.generationConfig = GenerationConfig{GenerationVisuals{LossyList<InvestmentMemo::Visual>{memo.visuals, 0}}};
    encodeNext(e, w);
}

MemoStatus memoStatus(const QString &status)
{
    // Matching ignores case: "complete" and "Complete" give the same result.
    const QString upper = status.toUpper();
    if (upper == QLatin1String("COMPLETE"))
        return {MemoStatus::Case::complete, {}};
    // A first draft and a regeneration both count as writing.
    if (upper == QLatin1String("DRAFT") || upper == QLatin1String("GENERATING") || upper == QLatin1String("REGENERATING"))
        return {MemoStatus::Case::writing, {}};
    if (upper == QLatin1String("FAILED"))
        return {MemoStatus::Case::failed, {}};
    if (upper == QLatin1String("BLOCKED"))
        return {MemoStatus::Case::blocked, {}};
    // An unknown status keeps its original spelling, not the upper-case copy: "Archived" stays
    // "Archived". The known cases carry no text.
    return {MemoStatus::Case::other, status};
}

MemoStatus memoStatus(const InvestmentMemo &memo)
{
    return memoStatus(memo.status);
}

} // namespace mvk
