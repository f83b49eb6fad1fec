/*
 * Helpers on the Canon extension. SetValidValue checks a value against the item's allowed list
 * before setting it, and QualityResolution looks up the dpi of the current quality in Qualities.
 * OpenCanonExtension always gives null here.
 */
#include "print/CanonExtension.h"

#include <algorithm>

namespace vellum {

bool ICanonExtension::SetValidValue(int item, int32_t value) {
    const std::vector<int32_t> allowed = Values(item);
    // A value missing from Values(item) is refused without calling SetValue. With an empty list,
    // every value is refused.
    if (std::find(allowed.begin(), allowed.end(), value) == allowed.end()) return false;
    return SetValue(item, value);
}

int32_t ICanonExtension::QualityResolution() {
    int32_t quality = 0;
    // Gives 0 both when the driver does not report a quality and when no pair matches it.
    if (!GetValue(ciQuality, quality)) return 0;
    for (const auto& [value, resolution] : Qualities())
        if (value == quality) return resolution;
    return 0;
}

QString CanonQualityName(int32_t value) {
    switch (value) {
    case 1:
        return QStringLiteral("きれい");
    case 2:
        return QStringLiteral("標準");
    case 3:
        return QStringLiteral("はやい");
    default:
        return QStringLiteral("カスタム");
    }
}

std::unique_ptr<ICanonExtension> OpenCanonExtension(const TPrinterConfiguration&) {
    // CUPS drivers have no such interface.
    return nullptr;
}

} // namespace vellum
