/*
 * Checks the QR symbol encoder against the format's capacity limits, that a symbol drawn on a
 * mapped printer canvas keeps its module edges near whole device pixels, and the QR label object.
 * The object tests register only that class, so ReadComponent can recreate it from written bytes,
 * and use Fill to set one contact whose values each content source draws on. Merging goes through
 * ApplyProfile on an object list or through the object's own ApplyProfile, after which Content and
 * Symbol follow the chosen source.
 */
#include "objects/LOQRCode.h"
#include "objects/QRSymbol.h"

#include "base/ClassRegistry.h"
#include "base/ComponentDump.h"
#include "base/Filer.h"
#include "base/Stream.h"
#include "core/DOList.h"
#include "core/RenderContext.h"
#include "objects/ApplyProfile.h"
#include "platform/RecordingCanvas.h"
#include "profile/ProfileInfo2.h"

#include <gtest/gtest.h>

#include "../support/WrittenBytes.h"

#include <cmath>
#include <set>

namespace vellum {
namespace {

// Clears first so only these seven values are set; the indices matter, since the expected MECARD
// and vCard text takes name, reading, company, title, phone, mail and URL from 1, 2, 23, 26, 30,
// 35 and 36, and the name's ideographic space is where the cards split family and given name.
void Fill(TProfileInfo2& p) {
    p.Clear();
    p.SetValue(1, QStringLiteral("山田　太郎"));
    p.SetValue(2, QStringLiteral("やまだ たろう"));
    p.SetValue(23, QStringLiteral("ベラム株式会社"));
    p.SetValue(26, QStringLiteral("部長"));
    p.SetValue(30, QStringLiteral("03-1234-5678"));
    p.SetValue(35, QStringLiteral("taro@example.jp"));
    p.SetValue(36, QStringLiteral("https://example.jp/"));
}

TEST(QRSymbol, EncodesWhatFitsAndRefusesWhatCannot) {
    const auto small = EncodeQR("https://example.jp/", TQRLevel::M);
    ASSERT_TRUE(small);
    // A version-v symbol is 17 + 4v modules wide, so 25 is version 2 and Dark holds 25 × 25 = 625
    // cells.
    EXPECT_EQ(small->Size, 25); // version 2
    EXPECT_EQ(small->Dark.size(), 625u);
    // Finder pattern corners are dark.
    EXPECT_TRUE(small->At(0, 0) && small->At(24, 0) && small->At(0, 24));
    EXPECT_FALSE(EncodeQR(QByteArray(), TQRLevel::M));
    // 2953 bytes is the largest byte-mode payload of version 40 at level L; one more fails, and
    // 2000 bytes is past the largest that level H holds.
    EXPECT_TRUE(EncodeQR(QByteArray(2953, 'x'), TQRLevel::L));
    EXPECT_FALSE(EncodeQR(QByteArray(2954, 'x'), TQRLevel::L));
    EXPECT_FALSE(EncodeQR(QByteArray(2000, 'x'), TQRLevel::H));
}

// On a 600 dpi printer page every module edge lies on a whole pixel, within half a pixel of the
// symbol drawn elsewhere.
TEST(QRSymbol, PrintedModulesLieOnWholeDevicePixels) {
    // 254 logical units map to 600 pixels, so one unit is 0.1 mm at 600 dpi; the viewport origin
    // of (13, 17) keeps the symbol's corner off a round device position.
    TRecordingCanvas printer({0, 0, 5000, 7000}, 600, true);
    printer.SetMapMode(TMapMode::mmAnisotropic);
    printer.SetWindowExt({254, 254});
    printer.SetViewportExt({600, 600});
    printer.SetViewportOrg({13, 17});
    const auto symbol = EncodeQR("VELLUM", TQRLevel::M);
    ASSERT_TRUE(symbol);
    // The 4 in the options shows up as a four-module margin inside the 200-unit box, which the
    // last check of this test measures.
    DrawQR(printer, *symbol, {1000, 1000, 1200, 1200}, {4, 0, true});
    std::vector<TCanvasRecord> fills;
    for (const TCanvasRecord& r : printer.Records())
        if (r.Kind == TCanvasRecord::TKind::rkFigure) fills.push_back(r);
    // Two figures: the white background first, then every dark module in one path.
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].Brush.Color, clWhite);
    // 200 units, some 472 pixels, for 29 modules.
    const TPoint corner = printer.LPtoDP(TPoint{1000, 1000});
    // "VELLUM" at level M is version 1, and 21 modules plus four on each side make 29; 200 units
    // are about 472 pixels, so a module is about 16.3 pixels, not a whole number.
    const double module = double(printer.LPtoDP(TPoint{1200, 1200}).X - corner.X) / 29;
    std::set<int32_t> xs;
    for (const TPoint& p : fills[1].Path.Points) {
        for (const double at : {double(p.X - corner.X), double(p.Y - corner.Y)}) {
            const double k = std::round(at / module);
            EXPECT_LE(std::abs(at - k * module), 0.5) << at;
        }
        xs.insert(p.X);
    }
    // The leftmost dark edge lies past the quiet zone: 4 × 16.3 ≈ 65 pixels right of the corner.
    EXPECT_EQ(*xs.begin(), corner.X + int(std::lround(4 * module)));
}

class QRObjectTest : public ::testing::Test {
protected:
    // Only the QR class is registered, which is enough for ReadComponent to recreate the object.
    void SetUp() override {
        ClearClassRegistry();
        RegisterClass(TLOQRCode::StaticClass());
    }
    void TearDown() override { ClearClassRegistry(); }
};

TEST_F(QRObjectTest, StoredWithItsVersionAndReadBackAlike) {
    TLOQRCode q;
    EXPECT_EQ(q.FrameRect(), (TRect{0, 0, 200, 200}));
    // A fresh object writes its version and source, while QuietZone, left at its default, is not
    // written.
    QString dump = DumpComponentBytes(test::ComponentBytes(q));
    for (const char* item : {"Version = 1", "Source = 0"})
        EXPECT_TRUE(dump.contains(QLatin1String(item))) << item << "\n" << dump.toStdString();
    EXPECT_FALSE(dump.contains(QStringLiteral("QuietZone"))) << dump.toStdString();

    q.SetSource(TQRSource::qsVCard);
    q.SetLevel(TQRLevel::H);
    q.SetQuietZone(2);
    TColorSpec blue;
    blue.SetColor(0xFF0000);
    q.Capability<IDOColor>()->SetColor(blue);
    TProfileInfo2 person;
    Fill(person);
    // ApplyProfile fills Content from the vCard fields, and the content itself is stored, so the
    // read-back object has it without a profile.
    q.ApplyProfile(person);
    const QByteArray bytes = test::ComponentBytes(q);
    TMemoryStream in(bytes);
    std::unique_ptr<TComponent> back(ReadComponent(in));
    auto* read = dynamic_cast<TLOQRCode*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Source(), TQRSource::qsVCard);
    EXPECT_EQ(read->Level(), TQRLevel::H);
    EXPECT_EQ(read->QuietZone(), 2);
    EXPECT_EQ(read->Color().Color(), 0xFF0000u);
    // Drawn without its profile, the code still holds the contact it was given.
    EXPECT_EQ(read->Content(), q.Content());
    EXPECT_TRUE(read->Content().contains(QStringLiteral("FN:山田　太郎\r\n")));
    EXPECT_EQ(test::ComponentBytes(*read), bytes);
}

TEST_F(QRObjectTest, EachSourceTakesItsContentFromTheProfile) {
    TProfileInfo2 person;
    Fill(person);
    struct TCase {
        TQRSource Source;
        const char* Text;
        const char* Content;
    } cases[] = {
        {TQRSource::qsText, "typed $(氏名)", "typed $(氏名)"},
        {TQRSource::qsURLField, "", "https://example.jp/"},
        {TQRSource::qsMacroText, "$(氏名) / $(会社名) / $(不明) / $(",
         "山田　太郎 / ベラム株式会社 / $(不明) / $("},
        {TQRSource::qsMeCard, "",
         "MECARD:N:山田,太郎;SOUND:やまだ,たろう;ORG:ベラム株式会社;TITLE:部長;TEL:03-1234-5678;"
         "EMAIL:taro@example.jp;URL:https://example.jp/;;"},
        {TQRSource::qsVCard, "",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:山田;太郎;;;\r\nFN:山田　太郎\r\nX-PHONETIC-LAST-NAME:やまだ\r\n"
         "X-PHONETIC-FIRST-NAME:たろう\r\nSORT-STRING:やまだ たろう\r\nORG:ベラム株式会社\r\nTITLE:部長\r\n"
         "TEL;TYPE=WORK,VOICE:03-1234-5678\r\nEMAIL;TYPE=INTERNET,WORK:taro@example.jp\r\n"
         "URL;TYPE=WORK:https://example.jp/\r\nEND:VCARD\r\n"},
    };
    for (const TCase& c : cases) {
        TLOQRCode q;
        // Text is set before the source; only the text and macro-text sources use it, and the
        // macro source keeps an unknown or unclosed macro as written instead of raising.
        q.SetText(QString::fromUtf8(c.Text));
        q.SetSource(c.Source);
        // Merging goes through the same entry as every bound object.
        TDOList list;
        list.Add(&q);
        ApplyProfile(list, person);
        EXPECT_EQ(q.Content().toStdString(), c.Content) << int(c.Source);
        // Each source's content must encode into a symbol.
        EXPECT_TRUE(q.Symbol()) << int(c.Source);
    }
    // A change of source after merging rebinds at once.
    TLOQRCode q;
    // Merged with the default source first; changing the source or the URL field afterwards
    // recomputes Content from the merged profile without another ApplyProfile.
    q.ApplyProfile(person);
    q.SetSource(TQRSource::qsURLField);
    EXPECT_EQ(q.Content(), QStringLiteral("https://example.jp/"));
    q.SetURLField(35);
    // Field 35 is the mail value set by Fill.
    EXPECT_EQ(q.Content(), QStringLiteral("taro@example.jp"));
}

TEST_F(QRObjectTest, NothingToEncodeShowsAHintOnScreenAndNothingInOutput) {
    TLOQRCode q;
    TRecordingCanvas screen;
    // With no content, the screen still gets drawing records for the hint, while PDF output must
    // hold no figure at all.
    q.DrawTo(screen, TRenderContext::Screen({}));
    EXPECT_FALSE(screen.Records().empty());
    TRecordingCanvas pdf;
    q.DrawTo(pdf, TRenderContext::Print(TRenderTarget::rtPdf, {}));
    for (const TCanvasRecord& r : pdf.Records()) EXPECT_NE(r.Kind, TCanvasRecord::TKind::rkFigure);
}

} // namespace
} // namespace vellum
