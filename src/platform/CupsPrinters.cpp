/*
 * Asks CUPS for a named queue and reads its device-uri option.
 */
#include "platform/CupsPrinters.h"

#include <cups/cups.h>

namespace vellum {

QString CupsDeviceUri(const QString& printer) {
    if (printer.isEmpty()) return {};
    const QByteArray name = printer.toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest) return {};
    const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options);
    const QString result = uri ? QString::fromUtf8(uri) : QString();
    // The URI string belongs to dest, so it is copied into a QString before the destination is
    // freed.
    cupsFreeDests(1, dest);
    return result;
}

} // namespace vellum
