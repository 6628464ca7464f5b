/*
 * Keeps one of five cases in a variant, so a text or a loaded value exists only while its case is
 * the current one. The factories build three of the cases, a default-made state is the not-loaded
 * one, and the accessors return null or false for a case that is not held.
 */
#pragma once
// What a published-analysis panel shows: the loaded value, a withheld or failure text,
// nothing requested yet, or nothing published. Equal by case and payload.
#include <QString>

#include <variant>

namespace mvk {

template <typename Loaded> struct PublishedState
{
    struct Withheld
    {
        QString text;
        bool operator==(const Withheld &) const = default;
    };
    struct Failed
    {
        QString text;
        bool operator==(const Failed &) const = default;
    };
    struct NotLoaded
    {
        bool operator==(const NotLoaded &) const = default;
    };
    struct NonePublished
    {
        bool operator==(const NonePublished &) const = default;
    };

    // The explicit default keeps Loaded free of any need for a default constructor.
    std::variant<Loaded, Withheld, Failed, NotLoaded, NonePublished> value = NotLoaded{};

    static PublishedState withheld(QString text) { return {Withheld{std::move(text)}}; }
    static PublishedState failed(QString text) { return {Failed{std::move(text)}}; }
    static PublishedState nonePublished() { return {NonePublished{}}; }

    // Points into this state, so it must not be kept once the state is assigned to or destroyed.
    const Loaded *loaded() const { return std::get_if<Loaded>(&value); }
    const Withheld *withheldCase() const { return std::get_if<Withheld>(&value); }
    const Failed *failedCase() const { return std::get_if<Failed>(&value); }
    bool isNonePublished() const { return std::holds_alternative<NonePublished>(value); }
    bool isNotLoaded() const { return std::holds_alternative<NotLoaded>(value); }
    bool operator==(const PublishedState &) const = default;
};

} // namespace mvk
