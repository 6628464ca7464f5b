#pragma once
// Log categories of the transport. The ".body" categories carry masked body previews at
// debug level and are off unless enabled (QT_LOGGING_RULES="ai.marvisk.*.body.debug=true").
#include <QLoggingCategory>

namespace mvk {
Q_DECLARE_LOGGING_CATEGORY(lcAPIClient)
Q_DECLARE_LOGGING_CATEGORY(lcAPIClientBody)
Q_DECLARE_LOGGING_CATEGORY(lcWebSocket)
Q_DECLARE_LOGGING_CATEGORY(lcWebSocketBody)
} // namespace mvk
