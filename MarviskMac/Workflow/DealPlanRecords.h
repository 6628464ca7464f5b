#pragma once
// A deal's plan as the server publishes it: the actions (tasks with priority, status, due
// date and assignee) and the milestones of its timeline. Read-only; dates stay the text
// the server sent. A record whose id or title/name is blank is refused (the enclosing
// LossyList counts it); an optional field of the wrong JSON type reads as absent.
#include "MarviskKit/Coding/JSONCoding.h"

#include <QString>

#include <optional>

namespace mvk {

struct DealAction
{
    QString id;    // as received, surrounding spaces included
    QString title; // as received
    std::optional<QString> detail; // key "description"
    std::optional<QString> priority;
    std::optional<QString> status;
    std::optional<QString> dueDate;
    std::optional<QString> assignee;

    friend bool operator==(const DealAction &, const DealAction &) = default;
};

struct DealMilestone
{
    QString id;
    QString name;
    std::optional<QString> detail; // key "description"
    std::optional<QString> status;
    std::optional<QString> completedDate;

    friend bool operator==(const DealMilestone &, const DealMilestone &) = default;
};

// Empty after trimming white space and line breaks.
bool isBlankText(const QString &text);

template <> struct JSONCoder<DealAction>
{
    static DealAction decode(JSONDecoder &d);
    static void encode(JSONEncoder &e, const DealAction &action);
};

template <> struct JSONCoder<DealMilestone>
{
    static DealMilestone decode(JSONDecoder &d);
    static void encode(JSONEncoder &e, const DealMilestone &milestone);
};

} // namespace mvk
