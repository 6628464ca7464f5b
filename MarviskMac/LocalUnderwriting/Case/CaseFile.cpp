/*
 * Codes case records to JSON and back through their declared field lists, and gives a data room a
 * second form whose bytes don't depend on declaration order.
 */
#include "MarviskMac/LocalUnderwriting/Case/CaseFile.h"

#include "MarviskKit/Coding/JSONCoding.h"

#include <algorithm>

namespace mvk {

namespace {

JSONValue sortedKeys(const JSONValue &value)
{
    if (value.isArray()) {
        JSONValue::Array elements;
        for (const JSONValue &element : value.toArray())
            elements.append(sortedKeys(element));
        return elements;
    }
    if (!value.isObject())
        return value;
    JSONValue::Object members;
    for (const auto &[key, member] : value.toObject())
        members.append({key, sortedKeys(member)});
    // Nested values are already sorted by now, and arrays keep their element order:
    // {"b":1,"a":[2,1]} becomes {"a":[2,1],"b":1}.
    std::sort(members.begin(), members.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return members;
}

} // namespace

QByteArray encodeCaseFile(const CaseFile &caseFile)
{
    return encode(caseFile, Options::plain());
}

CaseFile decodeCaseFile(const QByteArray &json)
{
    return decode<CaseFile>(json, Options::plain());
}

QByteArray encodeRoomSortedKeys(const PEDataRoom &room)
{
    return sortedKeys(encodeValue(room, Options::plain())).serialize();
}

} // namespace mvk
