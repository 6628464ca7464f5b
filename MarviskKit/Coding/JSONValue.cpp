/*
 * Keeps a JSON value in a variant whose arrays and objects sit behind shared pointers, so copying
 * a tree copies only pointers. Text comes in through JSONReader and goes out when write() walks
 * the tree into a JSONWriter. Changes to a container pass through mutableArray() or
 * mutableObject(), which clone a list that another value still shares. Reads of the wrong type
 * fall back to static empty values, so lookups can be chained without checks. References and
 * pointers handed out point into the tree and must not be kept across a change to it.
 */
#include "MarviskKit/Coding/JSONValue.h"

#include "MarviskKit/Coding/JSONReader.h"
#include "MarviskKit/Coding/JSONWriter.h"

#include <charconv>
#include <cmath>

namespace mvk {

namespace {

// A function-local static, so the reference that at() and operator[] return stays valid after the
// call and costs no allocation.
const JSONValue &sharedNull()
{
    static const JSONValue null;
    return null;
}

const JSONValue::Array &emptyArray()
{
    static const JSONValue::Array a;
    return a;
}

const JSONValue::Object &emptyObject()
{
    static const JSONValue::Object o;
    return o;
}

// Cheapest test first; normalization allocates and is left for texts that need it. U+00E9 and "e"
// followed by U+0301 differ as code units but match after composition.
bool textEqual(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // Canonically equivalent texts (composed and decomposed accents) are the same text.
    auto plain = [](const QString &s) {
        for (const QChar c : s)
            if (c.unicode() >= 0x80)
                return false;
        return true;
    };
    // Both sides must be ASCII for this shortcut, because a non-ASCII character can compose to an
    // ASCII one: the Kelvin sign U+212A becomes "K".
    if (plain(a) && plain(b))
        return false;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

// Recurses once per nested container. Handles separators itself by writing the comma before every
// element but the first, so an empty array gives "[]".
void write(JSONWriter &w, const JSONValue &v)
{
    switch (v.type()) {
    case JSONValue::Type::null:
        w.null();
        return;
    case JSONValue::Type::boolean:
        w.boolean(v.toBool());
        return;
    case JSONValue::Type::number:
        // The stored text goes out unquoted and unchanged, so 1.50 is not shortened to 1.5.
        w.raw(v.numberText());
        return;
    case JSONValue::Type::string:
        w.string(v.toString());
        return;
    case JSONValue::Type::array: {
        w.raw('[');
        bool first = true;
        for (const JSONValue &e : v.toArray()) {
            if (!first)
                w.raw(',');
            first = false;
            write(w, e);
        }
        w.raw(']');
        return;
    }
    case JSONValue::Type::object: {
        w.raw('{');
        bool first = true;
        for (const auto &[key, value] : v.toObject()) {
            if (!first)
                w.raw(',');
            first = false;
            w.string(key);
            w.raw(':');
            write(w, value);
        }
        w.raw('}');
        return;
    }
    }
}

} // namespace

JSONValue::JSONValue(double d)
{
    if (!std::isfinite(d))
        throw EncodingError(QStringLiteral("Unable to encode %1 directly in JSON.").arg(d));
    m_data = Number{JSONWriter::formatDouble(d)};
}

JSONValue::JSONValue(Array a) : m_data(std::make_shared<Array>(std::move(a))) {}

// The variant must hold an object before the body runs, since mutableObject() expects one.
// Inserting one member at a time merges repeats: a:1, b:2, a:3 becomes a:3, b:2.
JSONValue::JSONValue(Object o) : m_data(std::make_shared<Object>())
{
    Object &members = mutableObject();
    members.reserve(o.size());
    for (auto &[key, value] : o)
        insert(key, std::move(value));
}

// Runs the text through the reader's own number grammar, then stores a copy, so the value does not
// depend on the caller's bytes.
JSONValue JSONValue::numberFromText(QByteArrayView text)
{
    bool valid = !text.isEmpty();
    if (valid) {
        try {
            JSONReader reader(text);
            if (reader.peek() == '-' || (reader.peek() >= '0' && reader.peek() <= '9')) {
                reader.readNumber();
                // Refuses trailing text: in "12x" the number alone would read without error.
                reader.finish();
            } else {
                valid = false;
            }
        } catch (const DecodingError &) {
            valid = false;
        }
        // White space around the digits is no part of a number's text.
        valid = valid && text.front() > ' ' && text.back() > ' ';
    }
    if (!valid)
        throw EncodingError(QStringLiteral("Not a JSON number: %1").arg(QString::fromUtf8(text)));
    return JSONValue(Number{text.toByteArray()});
}

JSONValue JSONValue::parse(QByteArrayView json)
{
    JSONReader reader(json);
    JSONValue value = reader.readValue();
    // Without this call "1 2" would be accepted as 1.
    reader.finish();
    return value;
}

QByteArray JSONValue::serialize(SerializeOptions options) const
{
    JSONWriter w(options.escapeSlashes);
    write(w, *this);
    return w.take();
}

bool JSONValue::toBool() const
{
    const bool *b = std::get_if<bool>(&m_data);
    return b && *b;
}

QString JSONValue::toString() const
{
    const QString *s = std::get_if<QString>(&m_data);
    return s ? *s : QString();
}

const JSONValue::Array &JSONValue::toArray() const
{
    const auto *a = std::get_if<std::shared_ptr<Array>>(&m_data);
    return a ? **a : emptyArray();
}

const JSONValue::Object &JSONValue::toObject() const
{
    const auto *o = std::get_if<std::shared_ptr<Object>>(&m_data);
    return o ? **o : emptyObject();
}

QByteArray JSONValue::numberText() const
{
    const Number *n = std::get_if<Number>(&m_data);
    return n ? n->text : QByteArray();
}

std::optional<double> JSONValue::toDouble() const
{
    const Number *n = std::get_if<Number>(&m_data);
    if (!n)
        return std::nullopt;
    double d = 0;
    const auto r = std::from_chars(n->text.constData(), n->text.constData() + n->text.size(), d);
    if (r.ec != std::errc())
        return std::nullopt; // out of range
    return d;
}

// Plain digits are read directly as an integer, so 9223372036854775807 comes back exactly without
// passing through a double.
std::optional<qint64> JSONValue::toInt64() const
{
    const Number *n = std::get_if<Number>(&m_data);
    if (!n)
        return std::nullopt;
    const char *b = n->text.constData();
    const char *e = b + n->text.size();
    qint64 i = 0;
    const auto r = std::from_chars(b, e, i);
    // from_chars stops at the first character it cannot use. For "1e3" it succeeds with 1 but
    // leaves "e3" unread, so the end pointer must be checked too.
    if (r.ec == std::errc() && r.ptr == e)
        return i;
    // An integer too large for 64 bits ends here and does not go on to the double route.
    if (r.ec == std::errc::result_out_of_range)
        return std::nullopt;
    // Fraction or exponent: accept only an exactly integral value in the double's exact range.
    const std::optional<double> d = toDouble();
    // "1e3" passes as 1000 and "2.5" fails the trunc test. The bound is 2^53, so "1e16" is absent
    // here although the same value in plain digits is found above.
    if (!d || std::trunc(*d) != *d || std::fabs(*d) > 9007199254740992.0)
        return std::nullopt;
    return qint64(*d);
}

qsizetype JSONValue::size() const
{
    if (isArray())
        return toArray().size();
    if (isObject())
        return toObject().size();
    return 0;
}

const JSONValue &JSONValue::at(qsizetype index) const
{
    const Array &a = toArray();
    return index >= 0 && index < a.size() ? a[index] : sharedNull();
}

// A linear scan comparing exact code units, without the canonical matching that operator== applies
// to string values. The pointer refers to the stored member itself.
const JSONValue *JSONValue::find(QStringView key) const
{
    for (const auto &[name, value] : toObject())
        if (name == key)
            return &value;
    return nullptr;
}

// A missing member and a member holding null look the same here; find() or contains() tells them
// apart.
const JSONValue &JSONValue::operator[](QStringView key) const
{
    const JSONValue *v = find(key);
    return v ? *v : sharedNull();
}

// Copy on write: after b = a both hold one list, and the first change to b gives b its own. Only
// this level is cloned; nested containers stay shared until they are changed themselves. The value
// must already be an array, otherwise std::get throws.
JSONValue::Array &JSONValue::mutableArray()
{
    auto &p = std::get<std::shared_ptr<Array>>(m_data);
    if (p.use_count() > 1)
        p = std::make_shared<Array>(*p);
    return *p;
}

JSONValue::Object &JSONValue::mutableObject()
{
    auto &p = std::get<std::shared_ptr<Object>>(m_data);
    if (p.use_count() > 1)
        p = std::make_shared<Object>(*p);
    return *p;
}

// `value` is taken by copy, so v.append(v) on an array raises the use count, the list is cloned,
// and the new element holds the old array instead of forming a cycle.
void JSONValue::append(JSONValue value)
{
    if (isNull())
        m_data = std::make_shared<Array>();
    // Other types are left unchanged and the value is dropped without an error.
    if (!isArray())
        return;
    mutableArray().append(std::move(value));
}

// Scans the existing names on each call to keep them unique, so building an object of n members
// takes on the order of n² comparisons.
void JSONValue::insert(const QString &key, JSONValue value)
{
    if (isNull())
        m_data = std::make_shared<Object>();
    if (!isObject())
        return;
    Object &members = mutableObject();
    for (auto &[name, existing] : members) {
        if (name == key) {
            existing = std::move(value);
            return;
        }
    }
    members.append({key, std::move(value)});
}

bool operator==(const JSONValue &a, const JSONValue &b)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case JSONValue::Type::null:
        return true;
    case JSONValue::Type::boolean:
        return a.toBool() == b.toBool();
    case JSONValue::Type::number: {
        const auto da = a.toDouble();
        const auto db = b.toDouble();
        // A number without a double, such as 1e400, is compared by its text, so there only the
        // same spelling is equal.
        if (da && db)
            return *da == *db;
        return a.numberText() == b.numberText();
    }
    case JSONValue::Type::string:
        return textEqual(a.toString(), b.toString());
    case JSONValue::Type::array:
        // The list comparison checks sizes and then calls this operator for each pair of elements.
        return a.toArray() == b.toArray();
    case JSONValue::Type::object: {
        const JSONValue::Object &oa = a.toObject();
        // With equal sizes and unique names, finding every member of a in b is enough; no second
        // pass from b to a is needed.
        if (oa.size() != b.toObject().size())
            return false;
        for (const auto &[key, value] : oa) {
            const JSONValue *other = b.find(key);
            if (!other || !(*other == value))
                return false;
        }
        return true;
    }
    }
    return false;
}

} // namespace mvk
