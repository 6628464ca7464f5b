#pragma once
// A cited file that is not shown as a PDF page: a file of another type (never fetched to
// be shown), or a PDF whose bytes would not open (the bytes are kept for opening).
#include <QByteArray>
#include <QString>

#include <optional>

namespace mvk {

struct CitedDocument
{
    QString documentId; // as confirmed by the resolve call, trimmed
    QString fileName;
    std::optional<QString> sheetName;
    bool isPDFThatFailedToOpen = false;
    std::optional<QString> pageLabel; // "Page N", "Page not known" or "No page lineage"
    std::optional<QByteArray> data;

    friend bool operator==(const CitedDocument &, const CitedDocument &) = default;
};

// "application/pdf" or "application/x-pdf" (any case) is a PDF, any other media type is
// not; without one (or with "application/octet-stream") the name decides: ".pdf", any case.
bool isPDFFile(const std::optional<QString> &mimeType, const QString &fileName);

} // namespace mvk
