#include "print/CupsJobOptions.h"

#include "base/Format.h"

#include <map>

namespace vellum {

namespace {

// The media-source keywords of the standard paper bins; driver bins (256
// and up) have none and stay with the driver's own options.
QString MediaSource(int bin) {
    switch (bin) {
    case 1:
        return QStringLiteral("top");
    case 2:
        return QStringLiteral("bottom");
    case 3:
        return QStringLiteral("middle");
    case 4:
        return QStringLiteral("manual");
    case 5:
        return QStringLiteral("envelope");
    case 7:
        return QStringLiteral("auto");
    case 11:
        return QStringLiteral("large-capacity");
    default:
        return {};
    }
}

// Negative qualities are the coarse levels draft, low, medium and high.
QString PrintQuality(int level) {
    switch (level) {
    case -1:
    case -2:
        return QStringLiteral("3");
    case -3:
        return QStringLiteral("4");
    case -4:
        return QStringLiteral("5");
    default:
        return {};
    }
}

} // namespace

QStringList CupsJobOptions(const TmDeviceMode& mode) {
    std::map<QString, QString> options;
    if (mode.Fields & dmDefaultSource) {
        const QString source = MediaSource(mode.DefaultSource);
        if (!source.isEmpty()) options[QStringLiteral("media-source")] = source;
    }
    if (mode.Fields & dmPrintQuality) {
        if (mode.PrintQuality > 0)
            options[QStringLiteral("printer-resolution")] =
                Format(QStringLiteral("%ddpi"), mode.PrintQuality);
        else if (const QString quality = PrintQuality(mode.PrintQuality); !quality.isEmpty())
            options[QStringLiteral("print-quality")] = quality;
    }
    for (const auto& [name, value] : mode.Options)
        if (!name.isEmpty()) options[name] = value;
    QStringList list;
    for (const auto& [name, value] : options) list << name << value;
    return list;
}

} // namespace vellum
