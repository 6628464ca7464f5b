/*
 * Finds signals, slots and properties by name at run time through Qt's meta-object system, so a
 * caller can follow a QObject without knowing its class. Both connect functions resolve the
 * receiving method through one shared lookup and connect nothing when that lookup fails. The two
 * readers turn a missing object or property into none or false, so callers need no check of their
 * own.
 */
#include "MarviskMac/Workspace/ModelObservation.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QVariant>

namespace mvk {

namespace {
// The signature is normalized because indexOfMethod() compares its text exactly; an unknown name
// gives an invalid QMetaMethod, which the callers test.
QMetaMethod receiverMethod(QObject *receiver, const char *method)
{
    const QMetaObject *meta = receiver->metaObject();
    const int index = meta->indexOfMethod(QMetaObject::normalizedSignature(method).constData());
    return index < 0 ? QMetaMethod() : meta->method(index);
}
} // namespace

bool connectNamedSignal(QObject *sender, const char *signalName, QObject *receiver, const char *method)
{
    if (!sender || !receiver)
        return false;
    const QByteArray signature = QByteArray(signalName) + "()";
    const int index = sender->metaObject()->indexOfSignal(signature.constData());
    const QMetaMethod slot = receiverMethod(receiver, method);
    if (index < 0 || !slot.isValid())
        return false;
    // A repeated call for the same pair makes no second connection and returns false, so false can
    // also mean already connected.
    return QObject::connect(sender, sender->metaObject()->method(index), receiver, slot, Qt::UniqueConnection);
}

void connectAllNotifySignals(QObject *sender, QObject *receiver, const char *method)
{
    if (!sender || !receiver)
        return;
    const QMetaMethod slot = receiverMethod(receiver, method);
    if (!slot.isValid())
        return;
    const QMetaObject *meta = sender->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // Several properties may share one notify signal; UniqueConnection keeps the method from
        // running once per property.
        if (property.hasNotifySignal() && property.notifySignal().parameterCount() == 0)
            QObject::connect(sender, property.notifySignal(), receiver, slot, Qt::UniqueConnection);
    }
}

std::optional<QString> optionalTextProperty(const QObject *object, const char *name)
{
    if (!object)
        return std::nullopt;
    const QVariant value = object->property(name);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    QString text = value.toString();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

bool boolProperty(const QObject *object, const char *name)
{
    return object && object->property(name).toBool();
}

} // namespace mvk
