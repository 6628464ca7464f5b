#pragma once
// A sentence of the quicklook card with its evidence.
#include "MarviskKit/Quicklook/QuicklookEvidenceRef.h"

#include <QList>

namespace mvk {

struct QuicklookStatement
{
    using QuicklookCoded = void;

    QString statement; // may be empty
    QList<QuicklookEvidenceRef> evidence;

    friend bool operator==(const QuicklookStatement &, const QuicklookStatement &) = default;

    static auto codingFields()
    {
        return std::tuple{field("statement", &QuicklookStatement::statement),
                          field("evidence", &QuicklookStatement::evidence)};
    }
};

} // namespace mvk
