#pragma once
// Reading models the window only looks at through their observed properties. The
// conversation and approvals models come with their own issues; the window follows them
// by the names of their observed values (`firstQuestionTitle`, `hasItemsWaiting`,
// `sessionIdChanged`, …), so a model that does not offer one is simply not followed.
#include <QObject>
#include <QString>

#include <optional>

namespace mvk {

// Connects `signalName` (a signal without arguments, e.g. "isSendingChanged") of `sender`
// to `receiver`'s `method` (a slot or invokable without arguments). False when the sender
// has no such signal.
bool connectNamedSignal(QObject *sender, const char *signalName, QObject *receiver, const char *method);
// Connects every argument-free notify signal of `sender`'s properties to `method`.
void connectAllNotifySignals(QObject *sender, QObject *receiver, const char *method);

// A property's text; none when missing, invalid, null or empty.
std::optional<QString> optionalTextProperty(const QObject *object, const char *name);
bool boolProperty(const QObject *object, const char *name);

} // namespace mvk
