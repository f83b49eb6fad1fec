// Pictures whose headers claim more pixels than any real one: refused from
// the header, before the decoder allocates for them.
#include "imaging/PictureLimit.h"

#include "base/Exceptions.h"
#include "imaging/JPEGCodec.h"
#include "imaging/PNGImage.h"

#include <gtest/gtest.h>
#include <zlib.h>

using namespace vellum;

namespace {

void PutBE16(QByteArray& bytes, qsizetype at, int v) {
    bytes[at] = char(v >> 8);
    bytes[at + 1] = char(v);
}

void PutBE32(QByteArray& bytes, qsizetype at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char(v >> (24 - 8 * i));
}

// A small real picture whose header claims side x side; padded so that the
// claim passes every ratio of claimed pixels to file bytes.
QByteArray JPEGClaiming(int side) {
    TDIB small(16, 16, 24);
    QByteArray jfif = EncodeJPEG(small, 80);
    const qsizetype sof = jfif.indexOf("\xFF\xC0");
    PutBE16(jfif, sof + 5, side);
    PutBE16(jfif, sof + 7, side);
    return jfif + QByteArray(int64_t(side) * side / 4096, '\0');
}

QByteArray PNGClaiming(uint32_t side) {
    TDIB small(16, 16, 24);
    QByteArray png = EncodePNG(small);
    PutBE32(png, 16, side);
    PutBE32(png, 20, side);
    const auto* ihdr = reinterpret_cast<const Bytef*>(png.constData() + 12);
    PutBE32(png, 29, uint32_t(crc32(0, ihdr, 17)));
    return png + QByteArray(int64_t(side) * side * 3 / 1100, '\0');
}

template <typename F>
QString Refusal(F decode) {
    try {
        decode();
    } catch (const EInvalidGraphic& e) {
        return e.Message();
    }
    return {};
}

} // namespace

TEST(PictureLimit, ClaimsOverTheCapAreRefusedBeforeDecoding) {
    const QString tooLarge = PictureTooLargeMessage(10100, 10100);
    EXPECT_EQ(Refusal([] { DecodeJPEG(JPEGClaiming(10100), 1); }), tooLarge);
    // Decoded at an eighth, the same file is a reasonable size: the check is on what is made.
    EXPECT_NE(Refusal([] { DecodeJPEG(JPEGClaiming(10100), 8); }), tooLarge);
    EXPECT_EQ(Refusal([] { DecodePNG(PNGClaiming(10100)); }), tooLarge);
    EXPECT_NO_THROW(CheckPictureSize(10000, 10000, 4));
    EXPECT_THROW(CheckPictureSize(10000, 10001, 4), EInvalidGraphic);
    EXPECT_THROW(CheckPictureSize(int64_t(1) << 40, 1, 1), EInvalidGraphic);
    EXPECT_THROW(CheckPictureSize(0, 5, 1), EInvalidGraphic);
}
