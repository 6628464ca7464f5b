#pragma once
// Reads and checks "adopted-decisions.json" of an underwriting case package.
#include "MarviskMac/LocalUnderwriting/Case/CaseFile.h"

#include <QUrl>

namespace mvk {

inline constexpr qint64 kDecisionArchiveByteLimit = 12 * 1024 * 1024;

// The archive's decisions in stored order. Throws TransferError for the archive's own
// checks, FileSystemError, DecodingError or RoomError for what lies beneath them.
QList<PEQoEDecision> readDecisionArchive(const QUrl &package, const PEDataRoom &room);

} // namespace mvk
