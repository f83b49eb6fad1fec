/*
 * Helpers around the Epson interface: media-type names, the pairing of plain and borderless paper
 * sources, and the choice of a source for a job. One pair table feeds both the borderless test and
 * the pairing, so the two always agree. OpenEpsonInterface always gives null here.
 */
#include "print/EpsonInterface.h"

#include "base/Format.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vellum {

namespace {

// Each entry is {plain, borderless}, matching the constants: 7 pairs with 259 and 256 with 257.
constexpr std::array<std::pair<int32_t, int32_t>, 4> kSourcePairs{
    {{4, 270}, {7, 259}, {256, 257}, {267, 268}}};

// Ids not in the table give an empty string, which EpsonMediaName replaces with its fallback text.
QString MediaTableName(int32_t id) {
    switch (id) {
    case 1:
        return QStringLiteral("普通紙");
    case 257:
        return QStringLiteral("ﾌｧｲﾝ紙");
    case 260:
        return QStringLiteral("ｽｰﾊﾟｰﾌｧｲﾝ専用紙");
    case 258:
        return QStringLiteral("ﾌｫﾄﾌﾟﾘﾝﾄ紙(専用光沢紙)");
    case 259:
        return QStringLiteral("専用光沢ﾌｨﾙﾑ");
    case 2:
        return QStringLiteral("専用OHPｼｰﾄ");
    case 261:
        return QStringLiteral("ﾊﾞｯｸﾗｲﾄﾌｨﾙﾑ");
    case 262:
        return QStringLiteral("ｷｬﾝﾊﾞｽｸﾛｽ");
    case 266:
        return QStringLiteral("ｱｲﾛﾝﾌﾟﾘﾝﾄﾍﾟｰﾊﾟｰ");
    case 267:
        return QStringLiteral("ﾏｯﾄ紙");
    case 268:
        return QStringLiteral("半光沢ﾌｫﾄ紙");
    case 271:
        return QStringLiteral("PMﾏｯﾄ紙");
    case 272:
        return QStringLiteral("PM写真用紙");
    case 273:
        return QStringLiteral("MC光沢紙");
    case 274:
        return QStringLiteral("MCﾏｯﾄ紙");
    case 275:
        return QStringLiteral("MC写真用紙<半光沢>");
    case 276:
        return QStringLiteral("MC画材用紙");
    case 277:
        return QStringLiteral("MCﾏｯﾄ合成紙");
    case 278:
        return QStringLiteral("MCﾏｯﾄ合成紙(のり付き)");
    case 279:
        return QStringLiteral("MC厚手ﾏｯﾄ紙");
    case 280:
        return QStringLiteral("光沢ﾌｨﾙﾑ");
    case 281:
        return QStringLiteral("MC写真用紙<光沢>");
    case 282:
        return QStringLiteral("MCﾃﾞｻﾞｲﾝ光沢紙");
    case 283:
        return QStringLiteral("CD-R ﾚｰﾍﾞﾙ");
    case 285:
        return QStringLiteral("ﾏｯﾄﾎﾞｰﾄﾞ紙");
    case 286:
        return QStringLiteral("MCﾊﾞｯｸﾗｲﾄﾌｨﾙﾑ");
    case 287:
        return QStringLiteral("MCﾏｯﾄ塩ﾋﾞ<のり付き>");
    case 288:
        return QStringLiteral("MC/PMｸﾛｽ<防炎>");
    default:
        return {};
    }
}

} // namespace

int32_t IEpsonInterface::Value(int id, int32_t fallback) {
    int32_t value = 0;
    // When GetData fails, the caller's fallback is returned, whatever GetData left in value.
    return GetData(id, value) ? value : fallback;
}

QString EpsonMediaName(int32_t id) {
    const QString name = MediaTableName(id);
    // An unknown id keeps its number in the text, e.g. 999 gives "不明な用紙種類(999)".
    return name.isEmpty() ? Format(QStringLiteral("不明な用紙種類(%d)"), id) : name;
}

bool IsEpsonBorderlessSource(int32_t source) {
    // Only second members of the pairs count: 270, 259, 257 and 268.
    return std::any_of(kSourcePairs.begin(), kSourcePairs.end(),
                       [source](const auto& pair) { return pair.second == source; });
}

int32_t EpsonPairedSource(int32_t source) {
    // Both sides of each pair are checked and the first match wins: 270 gives 4, 4 gives 270, and
    // 5, which is in no pair, gives 5.
    for (const auto& [plain, borderless] : kSourcePairs) {
        if (source == plain) return borderless;
        if (source == borderless) return plain;
    }
    return source;
}

int32_t ChooseEpsonSource(const std::vector<int32_t>& supported, bool fullPaint, bool rollPaper) {
    std::vector<int32_t> preferred;
    // Roll paper takes precedence over full paint. Roll tries the borderless roll source, then the
    // plain one. Full paint tries borderless auto, then 258, then plain auto. Otherwise only plain
    // auto is tried.
    if (rollPaper)
        preferred = {kEpsonBorderlessRollSource, kEpsonRollSource};
    else if (fullPaint)
        preferred = {kEpsonBorderlessAutoSource, 258, kEpsonAutoSource};
    else
        preferred = {kEpsonAutoSource};
    for (int32_t source : preferred)
        if (std::find(supported.begin(), supported.end(), source) != supported.end()) return source;
    // Also reached when supported is empty.
    return 0;
}

std::unique_ptr<IEpsonInterface> OpenEpsonInterface(const TPrinterConfiguration&) {
    // CUPS drivers have no such interface.
    return nullptr;
}

} // namespace vellum
