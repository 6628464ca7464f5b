/*
 * Looks up members of a JSON tree without throwing: a null pointer, a wrong kind and a missing
 * name all give the same empty result. Lookups can therefore be chained, passing one result
 * straight in as the next object. Returned pointers refer into the tree, so the tree must outlive
 * them.
 */
#include "MarviskKit/Coding/JSONMembers.h"

#include <cmath>

namespace mvk {

const JSONValue *jsonMember(const JSONValue *object, QStringView name)
{
    if (!object || !object->isObject())
        return nullptr;
    return object->find(name);
}

const JSONValue *jsonObjectMember(const JSONValue *object, QStringView name)
{
    const JSONValue *m = jsonMember(object, name);
    return m && m->isObject() ? m : nullptr;
}

std::optional<QString> jsonTextMember(const JSONValue *object, QStringView name)
{
    const JSONValue *m = jsonMember(object, name);
    if (!m || !m->isString())
        return std::nullopt;
    return m->toString();
}

std::optional<QString> jsonTrimmedTextMember(const JSONValue *object, QStringView name)
{
    return trimmedText(jsonTextMember(object, name));
}

std::optional<double> jsonFiniteNumber(const JSONValue *value)
{
    if (!value || !value->isNumber())
        return std::nullopt;
    // The conversion can itself give no value, so that is tested before the number is looked at.
    const std::optional<double> number = value->toDouble();
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return number;
}

bool jsonIsTrue(const JSONValue *value)
{
    return value && value->isBool() && value->toBool();
}

} // namespace mvk
