/*
 * Checks the vCard writer and reader against each other and against cards written by other
 * programs. Fill sets every field a card carries, including text with separators, and attaches a
 * small PNG face. The round-trip test writes two cards per version with different options, then
 * reads them back, expecting equal values, the same face size, no ignored or damaged entries, and
 * short lines. The second test reads one full foreign card, a stray line and an unfinished card,
 * and checks the mapped fields and both counts.
 */
#include "profile/VCard.h"

#include "base/Stream.h"
#include "imaging/PNGImage.h"
#include "imaging/PictureEx.h"
#include "profile/ProfileInfo2.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace vellum {
namespace {

// Every field a vCard carries, with text that needs escaping.
void Fill(TProfileInfo2& p) {
    p.Clear();
    // The ";" and "," in fields 23 and 26 must be escaped by the writer and unescaped by the
    // reader.
    const std::pair<int, const char*> values[] = {
        {1, "山田　太郎"},
        {2, "やまだ たろう"},
        {4, "タロ"},
        {5, "150-0001"},
        {6, "東京都渋谷区神宮前1-2-3"},
        {7, "ベラムハイツ101"},
        {8, "03-0000-0001"},
        {9, "03-0000-0002"},
        {10, "090-0000-0003"},
        {11, "020-0000-0004"},
        {12, "taro@home.example"},
        {13, "https://home.example/~taro"},
        {23, "株式会社ベラム; 東京支社"},
        {24, "営業部"},
        {25, "第一課"},
        {26, "課長, 兼 主任"},
        {27, "100-0005"},
        {28, "東京都千代田区丸の内1-1-1"},
        {29, "ベラムビル 5F"},
        {30, "03-1111-0001"},
        {31, "03-1111-0002"},
        {32, "03-1111-0003"},
        {33, "080-1111-0004"},
        {34, "020-1111-0005"},
        {35, "taro@work.example"},
        {36, "https://work.example/"},
    };
    for (const auto& [field, value] : values) p.SetValue(field, QString::fromUtf8(value));
    // The face goes through PNG bytes in memory, TPNGImage, then TPictureEx, the form SetFace
    // takes.
    QImage face(12, 16, QImage::Format_RGB32);
    face.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    face.save(&buffer, "PNG");
    auto png = std::make_unique<TPNGImage>();
    TMemoryStream stream(bytes);
    png->LoadFromStream(stream);
    TPictureEx picture;
    picture.SetGraphic(std::move(png));
    p.SetFace(picture);
}

TEST(VCard, ExportedAndImportedBackEveryMappedFieldIsIdentical) {
    TProfileInfo2 original;
    Fill(original);
    for (TVCardVersion version : {TVCardVersion::v30, TVCardVersion::v40}) {
        // The two cards are concatenated, one with both extra flags set and one with the defaults,
        // so the reader must split them.
        const QByteArray two =
            ProfileToVCard(original, {version, true, true}) + ProfileToVCard(original, {version});
        // Splitting on '\n' leaves each line's '\r', so 76 allows 75 bytes of content.
        for (const QByteArray& line : two.split('\n')) EXPECT_LE(line.size(), 76) << line.toStdString();
        const TVCardReadResult read = ReadVCards(two);
        ASSERT_EQ(read.Profiles.size(), 2u);
        EXPECT_EQ(read.Ignored, 0);
        EXPECT_EQ(read.Damaged, 0);
        for (const auto& back : read.Profiles) {
            // Values() covers every field, so unset fields must come back empty too.
            EXPECT_EQ(back->Values(), original.Values()) << int(version);
            ASSERT_FALSE(back->Face().Empty());
            EXPECT_EQ(back->Face().Width(), 12);
            EXPECT_EQ(back->Face().Height(), 16);
        }
    }
}

TEST(VCard, CardsOfOtherProgramsMapTheirFieldsAndCountTheRest) {
    // A complete version 4.0 card, then a stray line, then a card with bare line feeds and no END
    // line.
    const QByteArray text = "\xEF\xBB\xBF"
                            "BEGIN:VCARD\r\nVERSION:4.0\r\n"
                            "N:鈴木;花子;;;\r\n"
                            "X-PHONETIC-LAST-NAME:すずき\r\nX-PHONETIC-FIRST-NAME:はなこ\r\n"
                            "item1.TEL;TYPE=\"work,voice\":+81-3-1234-5678\r\n"
                            "TEL;TYPE=cell:090-1\r\nTEL;TYPE=cell:090-2\r\n"
                            "EMAIL;TYPE=work:ha\r\n nako@example.jp\r\n"
                            "ADR;TYPE=work:;;丸の内1-1;千代田区;東京都;100-0005;日本\r\n"
                            "BDAY:19900101\r\nX-UNKNOWN;FOO=bar:x\r\nPHOTO:https://example.jp/a.jpg\r\n"
                            "END:VCARD\r\n"
                            "garbage line\r\n"
                            "BEGIN:VCARD\nFN:未完\n";
    const TVCardReadResult read = ReadVCards(text);
    ASSERT_EQ(read.Profiles.size(), 1u);
    const TProfileInfo2& p = *read.Profiles[0];
    EXPECT_EQ(p.GetValue(1), QStringLiteral("鈴木 花子"));
    EXPECT_EQ(p.GetValue(2), QStringLiteral("すずき はなこ"));
    // The item1 group prefix and the quoted TYPE list still put a work phone into field 30.
    EXPECT_EQ(p.GetValue(30), QStringLiteral("+81-3-1234-5678"));
    // Only the first mobile number is kept; the second is counted as ignored.
    EXPECT_EQ(p.GetValue(10), QStringLiteral("090-1"));
    // The EMAIL value continues on a line starting with a space, and the reader joins the two.
    EXPECT_EQ(p.GetValue(35), QStringLiteral("hanako@example.jp"));
    EXPECT_EQ(p.GetValue(27), QStringLiteral("100-0005"));
    // Region, locality and street are joined without spaces; the country does not go into field
    // 28.
    EXPECT_EQ(p.GetValue(28), QStringLiteral("東京都千代田区丸の内1-1"));
    // The second mobile, the birthday, the unknown property and a linked photo.
    EXPECT_EQ(read.Ignored, 4);
    // The stray line and the card without its end.
    EXPECT_EQ(read.Damaged, 2);
}

} // namespace
} // namespace vellum
