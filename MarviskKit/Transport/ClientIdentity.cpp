/*
 * Builds the client's header values afresh on each call, from the build's version macro and the
 * system locale.
 */
#include "MarviskKit/Transport/ClientIdentity.h"

#include <QLocale>

namespace mvk {

QByteArray userAgent()
{
    return QByteArrayLiteral("Marvisk/" MARVISK_VERSION " (Linux)");
}

QByteArray acceptLanguage()
{
    // Qt writes "de_DE" where HTTP language tags take a hyphen.
    const QByteArray system = QLocale::system().name().toLatin1().replace('_', '-');
    if (system == "C")
        return "en,*";
    // English already leads here: "en-GB" gives "en-GB,*".
    if (system.startsWith("en-"))
        return system + ",*";
    return system + ",en,*";
}

QList<QPair<QByteArray, QByteArray>> clientHeaders()
{
    return {{"User-Agent", userAgent()}, {"Accept-Language", acceptLanguage()}};
}

} // namespace mvk
