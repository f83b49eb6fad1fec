/*
 * Builds, in memory, a TrueType font whose glyph outlines are a face's own thickened by FreeType's
 * emboldening, under a new family and PostScript name. Build loads each glyph unscaled, emboldens
 * it and re-encodes it as a simple glyf entry with a long-offset loca table. It then patches head,
 * maxp and OS/2, copies the mapping and metric tables it keeps, and assembles a table directory
 * with checksums. EmboldenedFont wraps this in a cache keyed by file and face index, guarded by a
 * mutex.
 */
#include "platform/EmboldenedFont.h"

#include <QScopeGuard>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace vellum {

// The strength is a thirty-second of the em in font units, for example 64 for a 2048-unit em. It
// is applied equally on both axes, and the value used is returned.
long EmboldenOutline(FT_Outline_& outline, double unitsPerEm) {
    const auto strength = FT_Pos(unitsPerEm / 32);
    FT_Outline_EmboldenXY(&outline, strength, strength);
    return strength;
}

namespace {

// Appends big-endian, which is how sfnt fields are stored. Set16 and Set32 overwrite in place and
// need the bytes to exist already.
void Put16(QByteArray& out, uint32_t v) {
    out.append(char((v >> 8) & 0xFF));
    out.append(char(v & 0xFF));
}

void Put32(QByteArray& out, uint32_t v) {
    Put16(out, v >> 16);
    Put16(out, v & 0xFFFF);
}

void Set16(QByteArray& out, qsizetype at, uint32_t v) {
    out[at] = char((v >> 8) & 0xFF);
    out[at + 1] = char(v & 0xFF);
}

void Set32(QByteArray& out, qsizetype at, uint32_t v) {
    Set16(out, at, v >> 16);
    Set16(out, at + 2, v & 0xFFFF);
}

// Sums the table as big-endian 32-bit words, zero-padding a short tail and wrapping modulo 2^32;
// the bytes 00 01 02 count as 0x00010200.
uint32_t CheckSum(const QByteArray& table) {
    uint32_t sum = 0;
    for (qsizetype i = 0; i < table.size(); i += 4) {
        uint32_t word = 0;
        for (qsizetype k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < table.size() ? uint8_t(table[i + k]) : 0);
        sum += word;
    }
    return sum;
}

// The first call only asks for the length. A table the face lacks, or one that fails to load,
// comes back empty.
QByteArray Table(FT_Face face, FT_ULong tag) {
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0) return {};
    QByteArray data(qsizetype(length), '\0');
    if (FT_Load_Sfnt_Table(face, tag, 0, reinterpret_cast<FT_Byte*>(data.data()), &length) != 0) return {};
    return data;
}

// One coordinate list of a simple glyph: deltas in the short forms where they fit.
void PutDeltas(const std::vector<int32_t>& deltas, uint8_t shortBit, uint8_t sameBit,
               std::vector<uint8_t>& flags, QByteArray& out) {
    // A zero delta takes no bytes and sets sameBit alone. A delta from -255 to 255 takes one byte
    // of magnitude, with sameBit meaning positive, so -5 writes 5 with only shortBit set. Anything
    // larger takes a signed 16-bit word.
    for (size_t i = 0; i < deltas.size(); ++i) {
        const int32_t d = deltas[i];
        if (d == 0) {
            flags[i] |= sameBit;
        } else if (d > -256 && d < 256) {
            flags[i] |= shortBit;
            if (d > 0) flags[i] |= sameBit;
            out.append(char(std::abs(d)));
        } else {
            Put16(out, uint32_t(uint16_t(int16_t(d))));
        }
    }
}

// The outline as a simple glyph of the glyf table; false when it has cubic segments
// or coordinates a glyph cannot hold.
bool SimpleGlyph(const FT_Outline& outline, QByteArray& out, int& points) {
    const int n = outline.n_points;
    // An empty outline is accepted with no bytes written, which leaves a zero-length glyph in
    // loca.
    if (n <= 0 || outline.n_contours <= 0) return true;
    FT_BBox box{outline.points[0].x, outline.points[0].y, outline.points[0].x, outline.points[0].y};
    for (int i = 0; i < n; ++i) {
        const FT_Vector& p = outline.points[i];
        // glyf coordinates are signed 16-bit, so a point outside that range, or any cubic control
        // point, makes the glyph unencodable.
        if (FT_CURVE_TAG(outline.tags[i]) == FT_CURVE_TAG_CUBIC || p.x < -32768 || p.x > 32767 ||
            p.y < -32768 || p.y > 32767)
            return false;
        box.xMin = std::min(box.xMin, p.x), box.xMax = std::max(box.xMax, p.x);
        box.yMin = std::min(box.yMin, p.y), box.yMax = std::max(box.yMax, p.y);
    }
    Put16(out, uint32_t(outline.n_contours));
    for (FT_Pos v : {box.xMin, box.yMin, box.xMax, box.yMax}) Put16(out, uint32_t(uint16_t(int16_t(v))));
    // FreeType's contour entries are the index of each contour's last point, which is what glyf
    // stores.
    for (int c = 0; c < outline.n_contours; ++c) Put16(out, uint32_t(outline.contours[c]));
    Put16(out, 0); // no instructions: the screen draws unhinted too
    std::vector<uint8_t> flags(static_cast<size_t>(n), 0);
    std::vector<int32_t> dx(static_cast<size_t>(n)), dy(static_cast<size_t>(n));
    // Coordinates are stored as deltas from the previous point, with the first point measured from
    // the origin.
    FT_Vector last{0, 0};
    for (int i = 0; i < n; ++i) {
        // Flag bit 0x01 marks an on-curve point; off-curve quadratic points keep it clear.
        if (FT_CURVE_TAG(outline.tags[i]) == FT_CURVE_TAG_ON) flags[size_t(i)] = 0x01;
        dx[size_t(i)] = int32_t(outline.points[i].x - last.x);
        dy[size_t(i)] = int32_t(outline.points[i].y - last.y);
        last = outline.points[i];
    }
    QByteArray xs, ys;
    PutDeltas(dx, 0x02, 0x10, flags, xs);
    PutDeltas(dy, 0x04, 0x20, flags, ys);
    for (uint8_t f : flags) out.append(char(f));
    out.append(xs);
    out.append(ys);
    while (out.size() % 4) out.append('\0');
    points = n;
    return true;
}

// A name table of the few names a font database asks for.
QByteArray NameTable(const QString& family, const QString& postScript) {
    // Name IDs 1, 2, 4 and 6 are family, subfamily, full name and PostScript name; the full name
    // repeats the family.
    const std::pair<int, QString> names[] = {{1, family},
                                             {2, QStringLiteral("Regular")},
                                             {4, family},
                                             {6, postScript}};
    QByteArray strings;
    QByteArray records;
    for (const auto& [id, text] : names) {
        const qsizetype offset = strings.size();
        // Strings are UTF-16 big-endian. Each record's length and offset are in bytes, counted
        // from the start of the string area.
        for (QChar c : text) Put16(strings, c.unicode());
        Put16(records, 3);     // Windows
        Put16(records, 1);     // Unicode BMP
        Put16(records, 0x409); // English
        Put16(records, uint32_t(id));
        Put16(records, uint32_t(strings.size() - offset));
        Put16(records, uint32_t(offset));
    }
    QByteArray table;
    Put16(table, 0);
    Put16(table, uint32_t(std::size(names)));
    // The string area begins after the 6-byte header and 12 bytes per record: 6 + 4 × 12 = 54.
    Put16(table, uint32_t(6 + records.size()));
    return table + records + strings;
}

QByteArray Build(FT_Library library, const QString& file, int faceIndex) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.toUtf8().constData(), faceIndex, &face) != 0) return {};
    const auto done = qScopeGuard([face] { FT_Done_Face(face); });
    QByteArray head = Table(face, TTAG_head), maxp = Table(face, TTAG_maxp);
    // Only fonts with TrueType outlines are rebuilt, and head and maxp must be long enough for the
    // fields patched below.
    if (!FT_IS_SFNT(face) || Table(face, TTAG_glyf).isEmpty() || head.size() < 54 || maxp.size() < 32)
        return {};
    const double units = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    QByteArray glyf, loca;
    int maxPoints = 0, maxContours = 0;
    for (FT_Long gid = 0; gid < face->num_glyphs; ++gid) {
        // Each glyph's loca entry is written before the glyph is loaded. A glyph that fails to
        // load or has no outline therefore gets zero length, its offset equal to the next one.
        Put32(loca, uint32_t(glyf.size()));
        if (FT_Load_Glyph(face, FT_UInt(gid), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            continue;
        FT_GlyphSlot slot = face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_contours <= 0) continue;
        EmboldenOutline(slot->outline, units);
        int points = 0;
        // A single glyph that cannot be encoded as a simple glyph abandons the whole font.
        if (!SimpleGlyph(slot->outline, glyf, points)) return {};
        maxPoints = std::max(maxPoints, points);
        maxContours = std::max(maxContours, int(slot->outline.n_contours));
    }
    // loca has one more entry than there are glyphs, which closes the last glyph.
    Put32(loca, uint32_t(glyf.size()));
    Set32(head, 8, 0);  // checkSumAdjustment, set below
    Set16(head, 50, 1); // long offsets in loca
    Set16(maxp, 6, uint32_t(maxPoints));
    Set16(maxp, 8, uint32_t(maxContours));
    for (qsizetype at : {10, 12, 28, 30}) Set16(maxp, at, 0); // composites are flattened
    const QString family = QString::fromUtf8(face->family_name) + QStringLiteral(" Synthetic Bold");
    const char* ps = FT_Get_Postscript_Name(face);
    const QString postScript = QString::fromLatin1(ps ? ps : "Font") + QStringLiteral("-SyntheticBold");

    std::map<uint32_t, QByteArray> tables; // by tag, the order of the table directory
    tables[TTAG_head] = head;
    tables[TTAG_maxp] = maxp;
    tables[TTAG_glyf] = glyf;
    tables[TTAG_loca] = loca;
    tables[TTAG_name] = NameTable(family, postScript);
    // Hinting, bitmaps and layout tables are left out: nothing here uses them.
    for (FT_ULong tag : {TTAG_cmap, TTAG_hhea, TTAG_hmtx, TTAG_OS2, TTAG_post, TTAG_vhea, TTAG_vmtx}) {
        QByteArray data = Table(face, tag);
        if (!data.isEmpty()) tables[uint32_t(tag)] = std::move(data);
    }
    // Raising the weight to bold lets font matching treat the synthetic face as bold.
    if (QByteArray& os2 = tables[TTAG_OS2]; os2.size() >= 6) Set16(os2, 4, 700); // usWeightClass
    const auto count = uint32_t(tables.size());
    // searchRange, entrySelector and rangeShift come from the largest power of two not above the
    // table count. For example, 12 tables give power 8, log 3, searchRange 128 and rangeShift 64.
    uint32_t power = 1, log = 0;
    while (power * 2 <= count) power *= 2, ++log;
    QByteArray font;
    Put32(font, 0x00010000);
    Put16(font, count);
    Put16(font, power * 16);
    Put16(font, log);
    Put16(font, count * 16 - power * 16);
    // Table data begins after the 12-byte header and a 16-byte entry per table. Each offset
    // advances by the table length rounded up to four.
    auto offset = uint32_t(12 + 16 * count);
    for (const auto& [tag, data] : tables) {
        Put32(font, tag);
        // Checksums are taken while head's adjustment field is zero. CheckSum's zero padding gives
        // the same sum as the padded bytes written later.
        Put32(font, CheckSum(data));
        Put32(font, offset);
        Put32(font, uint32_t(data.size()));
        offset += uint32_t((data.size() + 3) & ~qsizetype(3));
    }
    qsizetype headAt = 0;
    for (const auto& [tag, data] : tables) {
        if (tag == TTAG_head) headAt = font.size();
        font.append(data);
        while (font.size() % 4) font.append('\0');
    }
    // With the adjustment still zero, the whole-file sum is subtracted from the constant the sfnt
    // format fixes, so the finished file sums to that constant.
    Set32(font, headAt + 8, 0xB1B0AFBA - CheckSum(font));
    return font;
}

} // namespace

// The cache keeps every result, including failures as an empty array, so a face is built at most
// once per process. The lock is held through the build, so concurrent callers wait instead of
// building twice. Each build uses its own FreeType library, released when done.
QByteArray EmboldenedFont(const QString& file, int faceIndex) {
    static std::mutex lock;
    static std::map<std::pair<QString, int>, QByteArray> built;
    std::lock_guard guard(lock);
    const auto key = std::make_pair(file, faceIndex);
    auto it = built.find(key);
    if (it != built.end()) return it->second;
    FT_Library library = nullptr;
    QByteArray font;
    if (FT_Init_FreeType(&library) == 0) {
        font = Build(library, file, faceIndex);
        FT_Done_FreeType(library);
    }
    return built.emplace(key, font).first->second;
}

} // namespace vellum
