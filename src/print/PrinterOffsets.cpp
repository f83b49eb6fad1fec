/*
 * Stores position corrections per printer and paper, and scale corrections per printer, as "x,y"
 * text values in the registry store. Offsets live under FKey\PrintOffset\<printer>, one value per
 * paper name; scales live under FKey\PrintScale, one value per printer name. A read gives (0, 0)
 * when the printer name is empty, the value is absent or the value fails to parse. Writing (0, 0)
 * deletes the value, so a zero correction and no correction read back the same.
 */
#include "print/PrinterOffsets.h"

#include "platform/RegistryStore.h"

#include <QStringList>

#include <cstdlib>

namespace vellum {

TPrinterOffsets::TPrinterOffsets(TRegistryStore& store, QString key) : FStore(store), FKey(std::move(key)) {}

QString TPrinterOffsets::PrinterKey(const QString& printer) const {
    // A backslash would open a subkey.
    QString name = printer;
    // For example "\\host\queue" becomes "//host/queue", which stays one key name.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return FKey + QStringLiteral("\\PrintOffset\\") + name;
}

namespace {

// Needs exactly two comma-separated integers, each trimmed, with absolute values at most limit: "
// 12, -30" with limit 999 gives (12, -30), while "1,2,3", "1," and "1000,0" fail. On failure value
// is left as it was.
bool ParsePair(const QString& text, int32_t limit, TPoint& value) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2) return false;
    bool okX = false, okY = false;
    const int x = parts[0].trimmed().toInt(&okX), y = parts[1].trimmed().toInt(&okY);
    if (!okX || !okY || std::abs(x) > limit || std::abs(y) > limit) return false;
    value = {x, y};
    return true;
}

} // namespace

bool TPrinterOffsets::Parse(const QString& text, TPoint& offset) {
    return ParsePair(text, kMaxPrintOffset, offset);
}

bool TPrinterOffsets::ParseScale(const QString& text, TPoint& perMille) {
    return ParsePair(text, kMaxPrintScale, perMille);
}

TPoint TPrinterOffsets::ReadScale(const QString& printer) const {
    TPoint scale;
    if (printer.isEmpty()) return scale;
    const std::optional<QString> text = FStore.ReadString(FKey + QStringLiteral("\\PrintScale"), printer);
    // A malformed stored value reads as no correction rather than as an error.
    if (!text || !ParseScale(*text, scale)) return {};
    return scale;
}

void TPrinterOffsets::WriteScale(const QString& printer, TPoint perMille) {
    if (printer.isEmpty()) return;
    const QString key = FKey + QStringLiteral("\\PrintScale");
    // Zero is kept as absence: the value is deleted only when it exists, and nothing is written.
    if (perMille == TPoint{}) {
        if (FStore.ValueExists(key, printer)) FStore.DeleteValue(key, printer);
        return;
    }
    FStore.WriteString(key, printer, QStringLiteral("%1,%2").arg(perMille.X).arg(perMille.Y));
}

TPoint TPrinterOffsets::Read(const QString& printer, const QString& paper) const {
    TPoint offset;
    if (printer.isEmpty()) return offset;
    const std::optional<QString> text = FStore.ReadString(PrinterKey(printer), paper);
    if (!text || !Parse(*text, offset)) return {};
    return offset;
}

void TPrinterOffsets::Write(const QString& printer, const QString& paper, TPoint offset) {
    if (printer.isEmpty()) return;
    const QString key = PrinterKey(printer);
    if (offset == TPoint{}) {
        if (FStore.ValueExists(key, paper)) FStore.DeleteValue(key, paper);
        return;
    }
    FStore.WriteString(key, paper, QStringLiteral("%1,%2").arg(offset.X).arg(offset.Y));
}

} // namespace vellum
