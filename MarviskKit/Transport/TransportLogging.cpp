/*
 * Defines the four log categories that the transport code shares; QtInfoMsg leaves their debug
 * messages off by default.
 */
#include "MarviskKit/Transport/TransportLogging.h"

namespace mvk {
Q_LOGGING_CATEGORY(lcAPIClient, "ai.marvisk.APIClient", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAPIClientBody, "ai.marvisk.APIClient.body", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWebSocket, "ai.marvisk.WebSocket", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWebSocketBody, "ai.marvisk.WebSocket.body", QtInfoMsg)
} // namespace mvk
