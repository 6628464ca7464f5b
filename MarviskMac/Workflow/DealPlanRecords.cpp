/*
 * Converts plan actions and milestones between JSON and their records by way of private wire
 * structs. Decoding reads the wire form, refuses entries whose identifier or heading is blank, and
 * unwraps the lenient fields into plain optionals; encoding fills the same wire form in reverse.
 * The JSON key "description" corresponds to the records' detail member.
 */
#include "MarviskMac/Workflow/DealPlanRecords.h"

#include "MarviskKit/Coding/LossyList.h"

namespace mvk {
namespace {

// The wire forms: the optional fields are lenient, the rest as in the records.
struct ActionWire
{
    QString id;
    QString title;
    // The order of these members matters: encode fills the struct by position, and since they
    // share one type, a swap would still compile.
    LenientOptional<QString> description, priority, status, dueDate, assignee;

    static auto codingFields()
    {
        using R = ActionWire;
        return std::tuple{field("id", &R::id),
                          field("title", &R::title),
                          lenientField("description", &R::description),
                          lenientField("priority", &R::priority),
                          lenientField("status", &R::status),
                          lenientField("dueDate", &R::dueDate),
                          lenientField("assignee", &R::assignee)};
    }
};

struct MilestoneWire
{
    QString id;
    QString name;
    LenientOptional<QString> description, status, completedDate;

    static auto codingFields()
    {
        using R = MilestoneWire;
        return std::tuple{field("id", &R::id), field("name", &R::name),
                          lenientField("description", &R::description), lenientField("status", &R::status),
                          lenientField("completedDate", &R::completedDate)};
    }
};

// Throwing here fails the decoding of the current entry.
[[noreturn]] void refuse(const char *key, const char *description)
{
    throw DecodingError(DecodingError::Kind::dataCorrupted, QString::fromUtf8(description), QString::fromUtf8(key));
}

} // namespace

bool isBlankText(const QString &text)
{
    return text.trimmed().isEmpty();
}

DealAction JSONCoder<DealAction>::decode(JSONDecoder &d)
{
    ActionWire w = decodeNext<ActionWire>(d);
    // Trimming serves the test only; an accepted identifier or title keeps any outer whitespace it
    // arrived with.
    if (isBlankText(w.id) || isBlankText(w.title))
        refuse("title", "empty action");
    return {w.id, w.title, w.description.plain(), w.priority.plain(), w.status.plain(), w.dueDate.plain(),
            w.assignee.plain()};
}

void JSONCoder<DealAction>::encode(JSONEncoder &e, const DealAction &a)
{
    encodeNext(e, ActionWire{a.id, a.title, a.detail, a.priority, a.status, a.dueDate, a.assignee});
}

DealMilestone JSONCoder<DealMilestone>::decode(JSONDecoder &d)
{
    MilestoneWire w = decodeNext<MilestoneWire>(d);
    if (isBlankText(w.id) || isBlankText(w.name))
        refuse("name", "empty milestone");
    return {w.id, w.name, w.description.plain(), w.status.plain(), w.completedDate.plain()};
}

void JSONCoder<DealMilestone>::encode(JSONEncoder &e, const DealMilestone &m)
{
    // Positional like the action's: detail goes third, into the wire's description.
    encodeNext(e, MilestoneWire{m.id, m.name, m.detail, m.status, m.completedDate});
}

} // namespace mvk
