#pragma once
// The look the Markdown renderer gives a document: the body size (a design size in screen
// pixels, em sizes are multiples of it) and the named colours it reads.
#include <QColor>
#include <QString>

namespace mvk {

struct MarkdownStyle
{
    qreal bodySize = 14.5;
    QString family;     // empty: the application font's family
    QString monoFamily; // empty: the system's fixed font
    QString cellFamily; // table cells, whose digits line up; empty: `family`
    QColor text;
    QColor textSecondary;
    QColor textMuted;
    QColor link;
    QColor surfaceLight;
    QColor border;

    // The answers' look in the theme's current colours.
    static MarkdownStyle answer();

    bool operator==(const MarkdownStyle &) const = default;
};

} // namespace mvk
