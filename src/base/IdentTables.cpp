/*
 * Builds the tables that let streams write cursor, colour and font character set values by name.
 * MakeTable moves the entry list into one shared, immutable vector, and both lookup lambdas
 * capture it, so the two directions always read the same entries. Each accessor builds its table
 * once, on its first call, in a function-local static, and returns a reference to that shared
 * pointer. Lookups scan the entries in order: ToIdent returns the first name whose value matches,
 * FromIdent the first name equal to the text ignoring case, and a miss returns nullopt.
 */
#include "base/IdentTables.h"

#include <utility>
#include <vector>

namespace vellum {
namespace {

using TEntries = std::vector<std::pair<const char*, int64_t>>;

// Each lambda holds a copy of the shared_ptr, so the entries live as long as the table and are not
// copied per direction.
std::shared_ptr<const TIdentTable> MakeTable(TEntries entries) {
    auto shared = std::make_shared<const TEntries>(std::move(entries));
    auto table = std::make_shared<TIdentTable>();
    table->ToIdent = [shared](int64_t v) -> std::optional<QString> {
        // The first match in entry order wins, so a value listed under two names always comes back
        // as the earlier one.
        for (const auto& [name, value] : *shared)
            if (value == v) return QString::fromLatin1(name);
        return std::nullopt;
    };
    table->FromIdent = [shared](const QString& n) -> std::optional<int64_t> {
        // Compares against the Latin-1 name without regard to case: "CLRED" and "clred" both give
        // 255.
        for (const auto& [name, value] : *shared)
            if (n.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return value;
        return std::nullopt;
    };
    return table;
}

} // namespace

const std::shared_ptr<const TIdentTable>& CursorIdents() {
    // Two names share -22. ToIdent gives crSizeAll because it comes first, while FromIdent accepts
    // either name.
    static const auto table = MakeTable({
        {"crDefault", 0},   {"crArrow", -2},    {"crCross", -3},     {"crIBeam", -4},    {"crSizeNESW", -6},
        {"crSizeNS", -7},   {"crSizeNWSE", -8}, {"crSizeWE", -9},    {"crUpArrow", -10}, {"crHourGlass", -11},
        {"crDrag", -12},    {"crNoDrop", -13},  {"crHSplit", -14},   {"crVSplit", -15},  {"crMultiDrag", -16},
        {"crSQLWait", -17}, {"crNo", -18},      {"crAppStart", -19}, {"crHelp", -20},    {"crHandPoint", -21},
        {"crSizeAll", -22}, {"crSize", -22},
    });
    // Refers to the function-local static, so the reference stays valid after the call returns.
    return table;
}

const std::shared_ptr<const TIdentTable>& ColorIdents() {
    // An immediately invoked lambda, so the entries can be built with a loop and the table is
    // still made only once.
    static const auto table = [] {
        TEntries e = {
            {"clBlack", 0},         {"clMaroon", 128},       {"clGreen", 32768},   {"clOlive", 32896},
            {"clNavy", 8388608},    {"clPurple", 8388736},   {"clTeal", 8421376},  {"clGray", 8421504},
            {"clSilver", 12632256}, {"clRed", 255},          {"clLime", 65280},    {"clYellow", 65535},
            {"clBlue", 16711680},   {"clFuchsia", 16711935}, {"clAqua", 16776960}, {"clWhite", 16777215},
        };
        // A name's position in this array is the index added to 0x80000000 below. clScrollBar at 0
        // becomes -2147483648 after the int32 cast, and clInfoBk at 24 becomes -2147483624.
        // Inserting or reordering names changes the value of every name after it.
        const char* system[] = {"clScrollBar",    "clBackground",  "clActiveCaption", "clInactiveCaption",
                                "clMenu",         "clWindow",      "clWindowFrame",   "clMenuText",
                                "clWindowText",   "clCaptionText", "clActiveBorder",  "clInactiveBorder",
                                "clAppWorkSpace", "clHighlight",   "clHighlightText", "clBtnFace",
                                "clBtnShadow",    "clGrayText",    "clBtnText",       "clInactiveCaptionText",
                                "clBtnHighlight", "cl3DDkShadow",  "cl3DLight",       "clInfoText",
                                "clInfoBk"};
        // System colours are 0x80000000 + index, which as int32 are negative.
        for (int i = 0; i < int(std::size(system)); ++i)
            e.push_back({system[i], int64_t(int32_t(0x80000000u + uint32_t(i)))});
        // Appended after the system colours, so a lookup by value scans every other colour before
        // reaching it.
        e.push_back({"clNone", 0x1FFFFFFF});
        return MakeTable(std::move(e));
    }();
    return table;
}

const std::shared_ptr<const TIdentTable>& CharsetIdents() {
    static const auto table = MakeTable({
        {"ANSI_CHARSET", 0},      {"DEFAULT_CHARSET", 1},    {"SYMBOL_CHARSET", 2},
        {"MAC_CHARSET", 77},      {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129},
        {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},   {"CHINESEBIG5_CHARSET", 136},
        {"GREEK_CHARSET", 161},   {"TURKISH_CHARSET", 162},  {"VIETNAMESE_CHARSET", 163},
        {"HEBREW_CHARSET", 177},  {"ARABIC_CHARSET", 178},   {"BALTIC_CHARSET", 186},
        {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},     {"EASTEUROPE_CHARSET", 238},
        {"OEM_CHARSET", 255},
    });
    return table;
}

} // namespace vellum
