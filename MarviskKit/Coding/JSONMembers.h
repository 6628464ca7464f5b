#pragma once
// How the published-analysis readers take members out of a JSONValue: looked up by exact
// name, and a member of another JSON kind counts as missing. An enclosing value that is
// missing or no object makes every member under it missing.
#include "MarviskKit/Coding/JSONValue.h"
#include "MarviskKit/Coding/TrimmedText.h"

#include <QString>

#include <optional>

namespace mvk {

const JSONValue *jsonMember(const JSONValue *object, QStringView name);
// The member when it is an object.
const JSONValue *jsonObjectMember(const JSONValue *object, QStringView name);
// The member's text when it is a string, untrimmed.
std::optional<QString> jsonTextMember(const JSONValue *object, QStringView name);
std::optional<QString> jsonTrimmedTextMember(const JSONValue *object, QStringView name);
// A number that is finite (a text of digits, a Boolean or null is none).
std::optional<double> jsonFiniteNumber(const JSONValue *value);
// The JSON literal true only.
bool jsonIsTrue(const JSONValue *value);

} // namespace mvk
