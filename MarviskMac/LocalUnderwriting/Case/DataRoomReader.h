#pragma once
// Reads a data-room folder (or a case package, read the same way) into a PEDataRoom.
// Pure and synchronous; safe on any thread. Failures throw RoomError with the user's
// sentence, or FileSystemError for what the file system refused.
#include "MarviskMac/LocalUnderwriting/Case/PEDataRoom.h"

#include <QStringList>
#include <QUrl>

#include <optional>

namespace mvk {

// One data line of a CSV file: its 1-based line number and its trimmed fields.
struct CSVRecord
{
    qint64 row = 0;
    QStringList fields;

    friend bool operator==(const CSVRecord &, const CSVRecord &) = default;
};

inline constexpr qint64 kCSVByteLimit = 1024 * 1024;

PEDataRoom loadDataRoom(const QUrl &folder);

// The records of `fileName` inside the folder at `folderPath`, checked against `columns`.
QList<CSVRecord> readCSVFile(const QString &folderPath, const QString &fileName,
                             const QStringList &columns);

// Fields of one line, or nothing when the line is not a well-formed record.
std::optional<QStringList> splitCSVRecord(QStringView line);

// "-?[0-9]{1,16}(\.[0-9]{1,2})?" as an exact decimal; RoomError naming `label` otherwise.
Decimal parseUSDAmount(QStringView text, const QString &label);

} // namespace mvk
