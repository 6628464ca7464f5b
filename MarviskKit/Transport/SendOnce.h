#pragma once
// Requests that must reach the server at most once (a question, a new conversation, an
// upload: every POST and PATCH) go out on a connection of their own, written and read by
// the kit, never through Qt's HTTP layer: Qt 6.4 sends a request again by itself when its
// connection closes before any answer, with no setting to stop it. Here nothing is ever
// sent twice; a connection lost before the answer fails as TransportError
// (RemoteHostClosedError), and the caller decides what that means.
//
// The session's rules hold all the same: https anywhere and plain http to loopback only,
// TLS errors never ignored, redirects followed only within TLS and, with credentials, within
// the first origin (a refusal fails as TransportError InsecureRedirectError), the session's
// proxy, the request's transfer time-out (restarted by any progress), cancellation through
// the token. Each connection carries one exchange ("Connection: close"), so a request never
// meets a connection the server has already given up on. A body leaves at the network's
// pace (over TLS too): the process holds at most kSendOnceWindow of it. The answer is asked
// for and decoded in the content codings the GET road uses, and its decoded body is held
// to kAnswerBodyLimit.
#include "MarviskKit/Async/CancellationToken.h"
#include "MarviskKit/Async/MonotonicClock.h"
#include "MarviskKit/Async/Sleep.h"
#include "MarviskKit/Transport/HTTPRequest.h"
#include "MarviskKit/Transport/HTTPResponseParser.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <qcorotask.h>

#include <functional>

class QNetworkAccessManager;

namespace mvk {

// The final answer of an exchange (after any redirects): status, headers, whole decoded body.
struct HTTPAnswer
{
    int status = -1;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first header of that name (case-insensitive), empty when none.
    QByteArray header(QByteArrayView name) const { return headerValue(headers, name); }
};

// Body bytes that may wait in a connection's buffers (before and after encryption) for the
// network: what the process holds of a body, and how far progress may run ahead of what has
// reached the network's own buffers.
inline constexpr qint64 kSendOnceWindow = 256 * 1024;

struct SendOnceOptions
{
    // When set, the body is streamed from this file (the request's own body is ignored).
    QString bodyFile;
    // Body bytes that have left for the network so far (handed to the system, encrypted
    // when over TLS) and in all; called on the request's thread.
    std::function<void(qint64 sent, qint64 total)> onUploadProgress;
    // The transfer time-out is measured on this clock and waited out through this pause.
    MonotonicClock clock = systemMonotonicClock();
    SleepFunction sleep = systemSleep();
};

// Whether a request of this method must never be sent again by the network layer.
bool mustNotRepeat(HTTPMethod method);

// Sends `request` once and returns its answer, whatever the status. `session` lends its
// proxy settings and default transfer time-out. Throws TransportError (no answer; a lost
// connection or an answer cut short as RemoteHostClosedError; a malformed answer or one in
// a coding it cannot undo as ProtocolFailure; a time-out, TLS, a refused address or
// redirect), ResponseTooLargeError (a decoded body over kAnswerBodyLimit),
// CancellationError.
QCoro::Task<HTTPAnswer> sendOnce(QNetworkAccessManager *session, HTTPRequest request, SendOnceOptions options = {},
                                 CancellationToken cancel = {});

} // namespace mvk
