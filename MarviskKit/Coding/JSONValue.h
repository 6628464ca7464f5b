#pragma once
// A generic JSON tree. Numbers keep the exact text they were read from, so a reader that
// needs an exact decimal takes `numberText()` instead of a double; `toDouble()` is there
// for everyone else. Object members keep their insertion order, member names stay exactly
// as the document spells them (no key conversion ever touches a JSONValue), and a repeated
// member name keeps its first position with the last value.
#include "MarviskKit/Coding/DecodingError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <concepts>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace mvk {

struct JSONSerializeOptions
{
    // Writes "/" as "\/", as the plain coders' default output does.
    bool escapeSlashes = false;
};

class JSONValue
{
public:
    enum class Type { null, boolean, number, string, array, object };

    using Array = QList<JSONValue>;
    using Member = std::pair<QString, JSONValue>;
    using Object = QList<Member>;

    using SerializeOptions = JSONSerializeOptions;

    JSONValue() = default; // null
    JSONValue(std::nullptr_t) {}
    template <typename B>
        requires std::same_as<B, bool>
    JSONValue(B b) : m_data(b)
    {
    }
    template <typename I>
        requires(std::integral<I> && !std::same_as<I, bool> && !std::same_as<I, char>)
    JSONValue(I i) : m_data(Number{QByteArray::number(i)})
    {
    }
    // Throws EncodingError for NaN and infinities: JSON cannot carry them.
    JSONValue(double d);
    JSONValue(QString s) : m_data(std::move(s)) {}
    JSONValue(const char *utf8) : m_data(QString::fromUtf8(utf8)) {}
    JSONValue(Array a);
    JSONValue(Object o); // a repeated name keeps its first position and the last value

    // A number from its decimal text (JSON number grammar: "-12.50", "1e-7"); lets an
    // exact decimal write its own digits. Throws EncodingError when the text is no number.
    static JSONValue numberFromText(QByteArrayView text);
    static JSONValue array() { return JSONValue(Array{}); }
    static JSONValue object() { return JSONValue(Object{}); }

    // Parses one JSON value (a top-level scalar is fine). Strict: UTF-8 must be valid,
    // nothing but white space may follow the value. Throws DecodingError (dataCorrupted).
    static JSONValue parse(QByteArrayView json);
    // Compact text. Throws nothing: every JSONValue is writable.
    QByteArray serialize(SerializeOptions options = {}) const;

    Type type() const { return static_cast<Type>(m_data.index()); }
    bool isNull() const { return type() == Type::null; }
    bool isBool() const { return type() == Type::boolean; }
    bool isNumber() const { return type() == Type::number; }
    bool isString() const { return type() == Type::string; }
    bool isArray() const { return type() == Type::array; }
    bool isObject() const { return type() == Type::object; }

    // Typed reads; each gives its empty value (false, "", empty list) for another type.
    bool toBool() const;
    QString toString() const;
    const Array &toArray() const;
    const Object &toObject() const;
    // The number's text exactly as parsed or constructed; empty for another type.
    QByteArray numberText() const;
    // Absent for another type or a number outside the double range (1e400).
    std::optional<double> toDouble() const;
    // Absent unless the number is integral and fits 64 bits ("3", "-7", "1e3"; not "2.5").
    std::optional<qint64> toInt64() const;

    // Arrays and objects: element count; 0 otherwise.
    qsizetype size() const;
    // Array element, or a shared null when out of range / not an array.
    const JSONValue &at(qsizetype index) const;
    // Object member by exact name, or nullptr.
    const JSONValue *find(QStringView key) const;
    // Object member by exact name, or a shared null.
    const JSONValue &operator[](QStringView key) const;
    const JSONValue &operator[](const char *utf8Key) const { return (*this)[QString::fromUtf8(utf8Key)]; }
    bool contains(QStringView key) const { return find(key) != nullptr; }

    // Building. `append` turns a null into an array; `insert` turns a null into an
    // object and replaces a member of the same name in place.
    void append(JSONValue value);
    void insert(const QString &key, JSONValue value);

    // Structural equality: numbers compare numerically (1 == 1.0), strings by canonical
    // Unicode equivalence, objects regardless of member order.
    friend bool operator==(const JSONValue &a, const JSONValue &b);

private:
    struct Number
    {
        QByteArray text;
    };
    // Order matches Type.
    using Data = std::variant<std::monostate, bool, Number, QString, std::shared_ptr<Array>,
                              std::shared_ptr<Object>>;
    explicit JSONValue(Number n) : m_data(std::move(n)) {}
    Array &mutableArray();
    Object &mutableObject();

    Data m_data;

    friend class JSONReader;
};

} // namespace mvk
