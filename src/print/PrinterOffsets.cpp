#include "print/PrinterOffsets.h"

#include "platform/RegistryStore.h"

#include <QStringList>

#include <cstdlib>

namespace vellum {

TPrinterOffsets::TPrinterOffsets(TRegistryStore& store, QString key) : FStore(store), FKey(std::move(key)) {}

QString TPrinterOffsets::PrinterKey(const QString& printer) const {
    // A backslash would open a subkey.
    QString name = printer;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return FKey + QStringLiteral("\\PrintOffset\\") + name;
}

bool TPrinterOffsets::Parse(const QString& text, TPoint& offset) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2) return false;
    bool okX = false, okY = false;
    const int x = parts[0].trimmed().toInt(&okX), y = parts[1].trimmed().toInt(&okY);
    if (!okX || !okY || std::abs(x) > kMaxPrintOffset || std::abs(y) > kMaxPrintOffset) return false;
    offset = {x, y};
    return true;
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
