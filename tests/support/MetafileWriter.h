/*
 * TRecordBytes collects little-endian fields. TEmfWriter and TWmfWriter use it to build each
 * record's parameters, wrap them in a record header and append them to FRecords, while keeping the
 * counts their file headers need. Finish adds the end record and puts the header in front, working
 * on a copy, so it may be called more than once. PackedDib builds the bitmap both writers embed.
 */
#pragma once
// Writes enhanced and older metafiles record by record, the way office
// programs and clip-art collections write them, so tests and the fuzz corpus
// have real-shaped files. Coordinates are whatever the records say; the
// enhanced writer's reference device has 96 dots per inch.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace vellum::test {

class TRecordBytes {
public:
    // Each writer appends in little-endian order whatever the host, and returns *this so calls
    // chain.
    TRecordBytes& I32(int32_t v) { return Put<int32_t>(v); }
    TRecordBytes& U32(uint32_t v) { return Put<uint32_t>(v); }
    TRecordBytes& I16(int16_t v) { return Put<int16_t>(v); }
    TRecordBytes& U16(uint16_t v) { return Put<uint16_t>(v); }
    // Stores the float's bit pattern unchanged, as a 32-bit word.
    TRecordBytes& F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    TRecordBytes& Bytes(const QByteArray& b) {
        FData.append(b);
        return *this;
    }
    // Appends zero bytes until the size is a multiple of to; for example, size 6 with Pad(4) gains
    // 2.
    TRecordBytes& Pad(int to) {
        while (FData.size() % to) FData.append('\0');
        return *this;
    }
    const QByteArray& Data() const { return FData; }
    qsizetype Size() const { return FData.size(); }

private:
    template <class T>
    TRecordBytes& Put(T v) {
        char b[sizeof(T)];
        qToLittleEndian<T>(v, b);
        FData.append(b, sizeof(T));
        return *this;
    }
    QByteArray FData;
};

// A bottom-up 24-bit device-independent bitmap: the header, then the bits.
inline std::pair<QByteArray, QByteArray> PackedDib(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    // Rows are rounded up to a multiple of 4 bytes: width 5 needs 15 bytes, and (15 + 3) & ~3
    // gives 16.
    const int stride = (image.width() * 3 + 3) & ~3;
    TRecordBytes header;
    // Header size 40, width, a positive height for bottom-up rows, 1 plane, 24 bits, 0 for no
    // compression, then the size of the bits.
    header.U32(40).I32(image.width()).I32(image.height()).U16(1).U16(24).U32(0).U32(stride * image.height());
    // 3780 per metre is 96 per inch rounded (96 / 0.0254 = 3779.5).
    header.I32(3780).I32(3780).U32(0).U32(0);
    QByteArray bits;
    // The last row goes first, as a bottom-up bitmap with positive height needs.
    for (int y = image.height() - 1; y >= 0; --y) {
        const uchar* row = image.constScanLine(y);
        QByteArray line(stride, '\0');
        for (int x = 0; x < image.width(); ++x) {
            // Format_RGB888 keeps red first; the bitmap wants blue first, so bytes 0 and 2 of each
            // pixel swap.
            line[3 * x] = char(row[3 * x + 2]);
            line[3 * x + 1] = char(row[3 * x + 1]);
            line[3 * x + 2] = char(row[3 * x]);
        }
        bits.append(line);
    }
    return {header.Data(), bits};
}

class TEmfWriter {
public:
    // The picture's frame in pixels of the reference device.
    explicit TEmfWriter(QSize picture) : FPicture(picture) {}

    // The body is padded to 4 bytes, and the size counts the 8 bytes of type and size plus the
    // body: Select's one value gives a 12-byte record.
    TEmfWriter& Record(uint32_t type, const TRecordBytes& params) {
        TRecordBytes r;
        QByteArray body = params.Data();
        while (body.size() % 4) body.append('\0');
        r.U32(type).U32(uint32_t(8 + body.size())).Bytes(body);
        FRecords.append(r.Data());
        ++FCount;
        return *this;
    }
    TEmfWriter& Ints(uint32_t type, std::initializer_list<int32_t> values) {
        TRecordBytes p;
        for (int32_t v : values) p.I32(v);
        return Record(type, p);
    }
    // Polygon 3, polyline 4, Bézier 2, lines to 6, Béziers to 5; +83 for 16-bit points.
    TEmfWriter& Points(uint32_t type, const std::vector<QPoint>& pts) {
        TRecordBytes p;
        // Sixteen zero bytes come before the point count.
        p.I32(0).I32(0).I32(0).I32(0).U32(uint32_t(pts.size()));
        // Types 85 and up take points as 16-bit values, so coordinates are cut to int16.
        const bool small = type >= 85;
        for (QPoint q : pts) small ? p.I16(int16_t(q.x())).I16(int16_t(q.y())) : p.I32(q.x()).I32(q.y());
        return Record(type, p);
    }
    // After the polygon count and total point count come each polygon's size, then all points in
    // order, so a reader can split them.
    TEmfWriter& PolyPolygon(const std::vector<std::vector<QPoint>>& polys) {
        TRecordBytes p;
        uint32_t total = 0;
        for (const auto& poly : polys) total += uint32_t(poly.size());
        p.I32(0).I32(0).I32(0).I32(0).U32(uint32_t(polys.size())).U32(total);
        for (const auto& poly : polys) p.U32(uint32_t(poly.size()));
        for (const auto& poly : polys)
            for (QPoint q : poly) p.I32(q.x()).I32(q.y());
        return Record(8, p);
    }
    TEmfWriter& Pen(uint32_t handle, uint32_t style, int width, uint32_t color) {
        return Ints(38, {int32_t(handle), int32_t(style), width, 0, int32_t(color)});
    }
    TEmfWriter& GeometricPen(uint32_t handle, uint32_t style, int width, uint32_t color) {
        // Eleven 32-bit values, with the style's 0x10000 bit set.
        return Ints(95,
                    {int32_t(handle), 0, 0, 0, 0, int32_t(style | 0x10000), width, 0, int32_t(color), 0, 0});
    }
    TEmfWriter& Brush(uint32_t handle, uint32_t style, uint32_t color, uint32_t hatch = 0) {
        return Ints(39, {int32_t(handle), int32_t(style), int32_t(color), int32_t(hatch)});
    }
    TEmfWriter& Select(uint32_t handle) { return Ints(37, {int32_t(handle)}); }
    TEmfWriter& Delete(uint32_t handle) { return Ints(40, {int32_t(handle)}); }
    TEmfWriter& Box(uint32_t type, QRect r) { return Ints(type, {r.left(), r.top(), r.right(), r.bottom()}); }
    // The six matrix values come first, then the mode.
    TEmfWriter& Transform(uint32_t mode, float m11, float m12, float m21, float m22, float dx, float dy) {
        TRecordBytes p;
        p.F32(m11).F32(m12).F32(m21).F32(m22).F32(dx).F32(dy).U32(mode);
        return Record(36, p);
    }
    // The bitmap header sits 80 bytes into the record, 8 of record header plus 72 of fixed
    // parameters, and the bits follow right after it.
    TEmfWriter& StretchDIBits(QRect dest, const QImage& image) {
        const auto [bmi, bits] = PackedDib(image);
        TRecordBytes p;
        p.I32(0).I32(0).I32(0).I32(0).I32(dest.x()).I32(dest.y()).I32(0).I32(0);
        p.I32(image.width()).I32(image.height()).U32(80).U32(uint32_t(bmi.size()));
        p.U32(uint32_t(80 + bmi.size())).U32(uint32_t(bits.size())).U32(0).U32(0xCC0020);
        p.I32(dest.width()).I32(dest.height()).Bytes(bmi).Bytes(bits);
        return Record(81, p);
    }
    TEmfWriter& Font(uint32_t handle, int height, const QString& face, int escapement = 0) {
        TRecordBytes p;
        // Height, a width of 0, the escapement written twice, then weight 400.
        p.U32(handle).I32(height).I32(0).I32(escapement).I32(escapement).I32(400);
        p.U32(0).U32(0); // italic, underline, strike out, charset; precisions, quality, pitch
        // The face name fills 32 UTF-16 units, cut or zero-padded.
        for (int i = 0; i < 32; ++i) p.U16(i < face.size() ? face[i].unicode() : 0);
        return Record(82, p);
    }
    TEmfWriter& Text(QPoint at, const QString& text) {
        TRecordBytes p;
        p.I32(0).I32(0).I32(0).I32(0).U32(1).F32(1).F32(1);
        // 76 is 8 bytes of record header plus the 68 bytes of fixed parameters written before the
        // text.
        const uint32_t offString = 76;
        p.I32(at.x()).I32(at.y()).U32(uint32_t(text.size())).U32(offString).U32(0);
        p.I32(0).I32(0).I32(-1).I32(-1).U32(0);
        for (QChar c : text) p.U16(c.unicode());
        return Record(84, p);
    }

    // The end record is 20 bytes. The record count adds 2, one for this header and one for the end
    // record.
    QByteArray Finish() const {
        QByteArray records = FRecords;
        TRecordBytes eof;
        eof.U32(14).U32(20).U32(0).U32(16).U32(20);
        records.append(eof.Data());
        // Reference device: 960 pixels on 254 mm, 96 dots per inch.
        TRecordBytes h;
        // Frame size in hundredths of a millimetre: 96 pixels at 96 per inch give 2540.
        const int right = FPicture.width() * 2540 / 96, bottom = FPicture.height() * 2540 / 96;
        h.U32(1).U32(88).I32(0).I32(0).I32(FPicture.width() - 1).I32(FPicture.height() - 1);
        h.I32(0).I32(0).I32(right).I32(bottom).U32(0x464D4520).U32(0x10000);
        // The byte count is the 88-byte header plus all records, the end record included.
        h.U32(uint32_t(88 + records.size())).U32(uint32_t(FCount + 2)).U16(16).U16(0).U32(0).U32(0).U32(0);
        h.I32(960).I32(960).I32(254).I32(254);
        return h.Data() + records;
    }

private:
    QSize FPicture;
    QByteArray FRecords;
    int FCount = 0;
};

class TWmfWriter {
public:
    // Placeable when the box is not empty: the box in logical units, `inch` of them an inch.
    explicit TWmfWriter(QRect box = {}, int inch = 1440) : FBox(box), FInch(inch) {}

    // Sizes are in 16-bit words: 3 for the size and function fields plus the body's words, with an
    // odd body padded by one byte. FLargest keeps the biggest record for the header.
    TWmfWriter& Record(uint16_t function, const TRecordBytes& params) {
        QByteArray body = params.Data();
        if (body.size() % 2) body.append('\0');
        TRecordBytes r;
        r.U32(uint32_t(3 + body.size() / 2)).U16(function).Bytes(body);
        FRecords.append(r.Data());
        FLargest = std::max<qsizetype>(FLargest, r.Size() / 2);
        return *this;
    }
    // Parameters as the file lists them (last argument first).
    TWmfWriter& Words(uint16_t function, std::initializer_list<int> values) {
        TRecordBytes p;
        // Each value is cut to 16 bits.
        for (int v : values) p.I16(int16_t(v));
        return Record(function, p);
    }
    TWmfWriter& Points(uint16_t function, const std::vector<QPoint>& pts) {
        TRecordBytes p;
        p.U16(uint16_t(pts.size()));
        for (QPoint q : pts) p.I16(int16_t(q.x())).I16(int16_t(q.y()));
        return Record(function, p);
    }
    TWmfWriter& Pen(uint16_t style, int width, uint32_t color) {
        TRecordBytes p;
        p.U16(style).I16(int16_t(width)).I16(0).U32(color);
        // Pen and Brush each count one object for the header's object count.
        ++FObjects;
        return Record(0x02FA, p);
    }
    TWmfWriter& Brush(uint16_t style, uint32_t color, uint16_t hatch = 0) {
        TRecordBytes p;
        p.U16(style).U32(color).U16(hatch);
        ++FObjects;
        return Record(0x02FC, p);
    }
    TWmfWriter& Select(int slot) { return Words(0x012D, {slot}); }
    TWmfWriter& Box(uint16_t function, QRect r) {
        // QRect's right() and bottom() are inclusive, so 1 is added to give the outer edge.
        return Words(function, {r.bottom() + 1, r.right() + 1, r.top(), r.left()});
    }
    TWmfWriter& Window(QRect r) {
        // Two records: the origin, then the extent.
        Words(0x020B, {r.top(), r.left()});
        return Words(0x020C, {r.height(), r.width()});
    }
    TWmfWriter& StretchDIB(QRect dest, const QImage& image) {
        const auto [bmi, bits] = PackedDib(image);
        TRecordBytes p;
        p.U32(0xCC0020).U16(0).I16(int16_t(image.height())).I16(int16_t(image.width())).I16(0).I16(0);
        p.I16(int16_t(dest.height()))
            .I16(int16_t(dest.width()))
            .I16(int16_t(dest.y()))
            .I16(int16_t(dest.x()));
        p.Bytes(bmi).Bytes(bits);
        return Record(0x0F43, p);
    }

    QByteArray Finish() const {
        QByteArray records = FRecords;
        TRecordBytes eof;
        eof.U32(3).U16(0);
        records.append(eof.Data());
        TRecordBytes h;
        // The 18-byte header is 9 words, and the file size is in words over header and records.
        h.U16(1).U16(9).U16(0x300).U32(uint32_t((18 + records.size()) / 2)).U16(uint16_t(FObjects));
        // At least 3, the end record's size, even when no other record was written.
        h.U32(uint32_t(std::max<qsizetype>(FLargest, 3))).U16(0);
        if (FBox.isEmpty()) return h.Data() + records;
        TRecordBytes p;
        p.U32(0x9AC6CDD7).U16(0).I16(int16_t(FBox.left())).I16(int16_t(FBox.top()));
        p.I16(int16_t(FBox.right() + 1)).I16(int16_t(FBox.bottom() + 1)).U16(uint16_t(FInch)).U32(0);
        uint16_t sum = 0;
        // The check value is the XOR of the first ten 16-bit words of this prefix; it is appended
        // as the prefix's last word, in front of the ordinary header.
        for (int i = 0; i < 10; ++i) sum ^= qFromLittleEndian<uint16_t>(p.Data().constData() + 2 * i);
        p.U16(sum);
        return p.Data() + h.Data() + records;
    }

private:
    QRect FBox;
    int FInch;
    QByteArray FRecords;
    qsizetype FLargest = 0;
    int FObjects = 0;
};

} // namespace vellum::test
