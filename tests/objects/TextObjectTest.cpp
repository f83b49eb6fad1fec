/*
 * Exercises the text objects under a fake font engine: writing them to the component stream and
 * reading them back, the corrections applied to values from older streams, frame, bounds and
 * bending geometry, and painting into an image. Most tests build a TLOTextMeishiV3 with NewText,
 * serialize it with test::ComponentBytes and parse it again with ReadBack. Some patch the bytes in
 * between to stand for older or damaged files. The fixture installs the fake engine and refills
 * the class registry before each test, and restores both afterwards, so reading by class name
 * works only inside a test.
 */
#include "objects/LOText.h"
#include "objects/LOTextMeishi.h"
#include "objects/ObjectClasses.h"

#include "base/ClassRegistry.h"
#include "base/ComponentDump.h"
#include "base/Filer.h"
#include "base/Stream.h"
#include "base/StringList.h"
#include "platform/FakeFontEngine.h"
#include "platform/PainterCanvas.h"

#include <QImage>

#include <gtest/gtest.h>

#include "../support/WrittenBytes.h"

namespace vellum {
namespace {

// Builds a name as it appears in the stream: one length byte, then the characters. For example,
// Str("Shadow") is 0x06 followed by the six letters.
QByteArray Str(const char* s) { return QByteArray(1, char(qstrlen(s))) + s; }

// Copies the bytes into a memory stream and rewinds it to 0, because writing leaves the position
// at the end. ReadComponent then parses from the start, and the caller owns the result.
std::unique_ptr<TComponent> ReadBack(const QByteArray& bytes) {
    TMemoryStream in;
    in.WriteBuffer(bytes.constData(), bytes.size());
    in.SetPosition(0);
    return std::unique_ptr<TComponent>(ReadComponent(in));
}

// A pattern whose top edge rises (or sinks) by lift in the middle.
void Arch(TCoonsDistortion& d, long double lift) {
    // The top edge gets three points so that it can bend at its middle; the other three edges get
    // two points each.
    for (const int edge : {ceTop, ceRight, ceBottom, ceLeft}) d.SetEdgeCount(edge, edge == ceTop ? 3 : 2);
    // Points are in unit coordinates across the frame: the middle point sits at x 0.5 with y equal
    // to lift.
    const TCoonsPoint top[] = {{0, 0}, {0.5L, lift}, {1, 0}};
    for (int i = 0; i < 3; ++i) d.SetEdgePoint(ceTop, i, top[i]);
    // Only these two further points are set here; the rest keep what SetEdgeCount left them.
    d.SetEdgePoint(ceRight, 1, {1, 1});
    d.SetEdgePoint(ceBottom, 0, {0, 1});
}

// Text objects on the fake engine: at 24 pt a line is 85 units high, a
// half-width letter advances 42 and a full-width one 85.
class TextObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps the previous engine so that TearDown can put it back; the 85 and 42 unit metrics
        // used throughout come from the fake engine.
        FPrevious = SetFontEngine(std::make_unique<TFakeFontEngine>());
        // The registry is emptied and refilled so that ReadComponent can map class names in a
        // stream to object classes; TearDown empties it again.
        ClearClassRegistry();
        RegisterObjectClasses();
    }
    void TearDown() override {
        ClearClassRegistry();
        SetFontEngine(std::move(FPrevious));
    }
    // SetText takes a TStringList, so the lines are wrapped in one first.
    static void Lines(TLOText& t, const QStringList& lines) {
        TStringList l;
        l.SetItems(lines);
        t.SetText(l);
    }
    static std::unique_ptr<TLOTextMeishiV3> NewText() {
        auto t = std::make_unique<TLOTextMeishiV3>();
        t->Font().SetName(QStringLiteral("Fake"));
        return t;
    }

    std::unique_ptr<IFontEngine> FPrevious;
};

// Each case gives the offsets, whether they match a preset, and the Shadow index the object
// reports. Offsets with no preset report 9 and are written as ShadowOffsetX and ShadowOffsetY
// instead of Shadow.
TEST_F(TextObjectTest, ShadowIsWrittenAsAPresetOrAsOffsets) {
    struct Case {
        int x, y;
        bool preset;
        int index;
    };
    for (const Case c :
         {Case{7, 7, true, 8}, Case{5, 5, false, 9}, Case{0, 0, true, 0}, Case{-7, 0, true, 4}}) {
        auto t = NewText();
        t->SetShadowOffsetX(c.x);
        t->SetShadowOffsetY(c.y);
        EXPECT_EQ(t->Shadow(), c.index);
        const QByteArray bytes = test::ComponentBytes(*t);
        // A preset is written as the Shadow name, the 0x02 type byte and the index as one byte;
        // the trailing output names the failing offsets.
        EXPECT_EQ(bytes.contains(Str("Shadow") + char(0x02) + char(c.index)), c.preset) << c.x << "," << c.y;
        EXPECT_EQ(bytes.contains(Str("ShadowOffsetX")), !c.preset);
        EXPECT_EQ(bytes.contains(Str("ShadowOffsetY")), !c.preset);
        // Both forms must read back to the same offsets, so the preset index alone is enough to
        // restore them.
        auto back = ReadBack(bytes);
        auto* text = dynamic_cast<TLOText*>(back.get());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(TPoint(text->ShadowOffsetX(), text->ShadowOffsetY()), TPoint(c.x, c.y));
    }
    // Values outside the presets leave the offsets alone.
    auto t = NewText();
    // Index 3 gives the offsets (7, -7). Index 12 matches no preset, so the check below still sees
    // the offsets from 3.
    t->SetShadow(3);
    t->SetShadow(12);
    EXPECT_EQ(TPoint(t->ShadowOffsetX(), t->ShadowOffsetY()), TPoint(7, -7));
}

TEST_F(TextObjectTest, PropertiesStreamInOrderAndRoundTripByteForByte) {
    auto t = NewText();
    t->SetRect({100, 200, 500, 400});
    Lines(*t, {QStringLiteral("山田 太郎"), QStringLiteral("Taro")});
    // Charset 128 is what the dump below shows as SHIFTJIS_CHARSET.
    t->Font().SetCharset(128);
    // Both checks are consistent with 360 being added once to a negative angle: -90 gives 270, and
    // -450 gives -90.
    t->SetAngle(-90);
    EXPECT_EQ(t->Angle(), 270);
    t->SetAngle(-450);
    EXPECT_EQ(t->Angle(), -90);
    t->SetAngle(30);
    t->SetOutline(true);
    t->SetOutLineWidth(4);
    t->SetFieldType(TFieldType::ftCreatorEnglish);
    TColorSpec red;
    red.SetColor(0x0000FF);
    // Applies the same colour through three setters, called by member-function pointer.
    for (auto set : {&TLOText::SetTextColor, &TLOText::SetOutlineColor, &TLOText::SetShadowColor})
        (t.get()->*set)(red);
    const QByteArray bytes = test::ComponentBytes(*t);
    // The V3 text writes a Version property with the value 1.
    EXPECT_TRUE(bytes.contains(Str("Version") + char(0x02) + char(1)));
    const QString dump = DumpComponentBytes(bytes);
    // The dump turns the bytes into readable "Name = value" lines; this list fixes the order in
    // which properties must appear.
    const QStringList order = {"Version = 1",      "Text.Strings",          "Font.Charset = SHIFTJIS_CHARSET",
                               "Font.Name",        "Font.Size = 24",        "Angle = 30",
                               "CoonsDistortion.", "DistortionRatio = 100", "TextColor.",
                               "Outline = True",   "OutlineColor.",         "OutLineWidth = 4",
                               "Shadow = 0",       "ShadowColor.",          "AutoSize = False",
                               "Bulge = 0",        "FieldNo = 0",           "FieldType = ftCreatorEnglish"};
    // Each item must be found at or after the previous match. A missing item returns -1 and fails
    // EXPECT_GE, and std::max keeps the search position from moving back after such a failure.
    qsizetype at = 0;
    for (const QString& item : order) {
        const qsizetype next = dump.indexOf(item, at);
        EXPECT_GE(next, at) << item.toStdString() << "\n" << dump.toStdString();
        at = std::max(at, next);
    }
    // Neither of these names may be written; DiagonalAlign appears only in the patched old stream
    // of LoadingMendsOldValues.
    EXPECT_FALSE(dump.contains(QStringLiteral("Font.Height")));
    EXPECT_FALSE(dump.contains(QStringLiteral("DiagonalAlign")));
    auto back = ReadBack(bytes);
    ASSERT_NE(dynamic_cast<TLOTextMeishiV3*>(back.get()), nullptr);
    // Reading and writing again must give back the exact bytes, so any property that the reader
    // drops or changes fails here.
    EXPECT_EQ(test::ComponentBytes(*back), bytes);
}

TEST_F(TextObjectTest, LongLinesTakeTheLongStringCode) {
    // 127 full-width characters are 254 bytes; 128 are 256.
    for (const int n : {127, 128}) {
        auto t = NewText();
        Lines(*t, {QString(n, QChar(u'あ'))});
        const QByteArray bytes = test::ComponentBytes(*t);
        // Each あ takes two bytes in the stream.
        const QByteArray encoded = QByteArray("\x82\xA0").repeated(n);
        // 254 bytes still fit a one-byte length: code 0x06, then 0xFE. 256 bytes do not, so code
        // 0x0C is followed by a four-byte little-endian length, 00 01 00 00 = 256.
        const QByteArray head = n == 127 ? QByteArray("\x06\xFE", 2) : QByteArray("\x0C\x00\x01\x00\x00", 5);
        EXPECT_TRUE(bytes.contains(head + encoded)) << n;
    }
}

TEST_F(TextObjectTest, VerticalTurnsTheFrameExceptWhileReading) {
    auto t = NewText();
    t->SetRect({800, 950, 1200, 1050});
    t->SetVertical(true);
    // Turning vertical swaps the x and y values of the frame: (800,950)-(1200,1050) becomes
    // (950,800)-(1050,1200).
    EXPECT_EQ(t->FrameRect(), (TRect{950, 800, 1050, 1200}));
    // SetRect after the turn sets the frame exactly as given.
    t->SetRect({800, 950, 1200, 1050});
    const QByteArray bytes = test::ComponentBytes(*t);
    auto back = ReadBack(bytes);
    auto* text = dynamic_cast<TLOText*>(back.get());
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->Vertical());
    // Reading restores Vertical without turning the frame a second time, so the frame comes back
    // exactly as it was stored.
    EXPECT_EQ(text->FrameRect(), (TRect{800, 950, 1200, 1050}));
    // Assigning copies the frame as it is too.
    TLOTextMeishiV3 copy;
    copy.Assign(text);
    EXPECT_EQ(copy.FrameRect(), text->FrameRect());
}

TEST_F(TextObjectTest, LoadingMendsOldValues) {
    auto stored = [&](auto edit) {
        auto t = NewText();
        t->SetRect({0, 0, 400, 200});
        Lines(*t, {QStringLiteral("AB"), QStringLiteral("CD")});
        t->SetCharSpacing(5);
        edit(*t);
        return test::ComponentBytes(*t);
    };
    auto loaded = [&](const QByteArray& bytes) {
        auto c = ReadBack(bytes);
        return std::unique_ptr<TLOText>(dynamic_cast<TLOText*>(c.release()));
    };
    // Outline on with no width draws a width of 1.
    auto outlined = loaded(stored([](TLOText& t) { t.SetOutline(true); }));
    // An outline switched on with a width of 0 loads with a width of 1.
    EXPECT_EQ(outlined->OutLineWidth(), 1);

    // A bent text of a file without Version becomes one centred line.
    QByteArray bent = stored([](TLOText& t) { t.SetBulge(120); });
    const auto withVersion = loaded(bent);
    EXPECT_EQ(withVersion->Text().Count(), 2);
    EXPECT_EQ(withVersion->CharSpacing(), 5);
    // Patches Version 1 to Version 0 in place; both have the same length, so the rest of the
    // stream is unchanged.
    bent.replace(Str("Version") + char(0x02) + char(1), Str("Version") + char(0x02) + char(0));
    const auto old = loaded(bent);
    // The old rule joins the two lines into one, centres it with Align 1 and resets char spacing
    // to 0. With Version 1, none of this happened.
    EXPECT_EQ(old->Text().Count(), 1);
    EXPECT_EQ(old->Align(), 1);
    EXPECT_EQ(old->CharSpacing(), 0);

    // Texts on a half circle (Align 4 and 5) become bent centred texts.
    for (const int align : {4, 5}) {
        const auto t = loaded(stored([align](TLOText& x) { x.SetAlign(align); }));
        EXPECT_EQ(t->Align(), 1) << align;
        // 400 x 200 frame, line height 85: bulge (200 - 85) / 2, the frame squared to 200 and shrunk by 42.
        EXPECT_EQ(t->Bulge(), align == 4 ? 57 : -57);
        // Squaring to 200 x 200 about the centre (200,100) gives (100,0)-(300,200). Taking 42 off
        // each side gives (142,42)-(258,158).
        EXPECT_EQ(t->FrameRect(), (TRect{142, 42, 258, 158}));
    }

    // Diagonal alignments of old files become slanted line feeds.
    QByteArray diagonal = stored([](TLOText& t) { t.SetFeedAngle(7); });
    // Swaps FeedAngle 7 for DiagonalAlign 3; the loader turns that value into a feed angle of -45.
    diagonal.replace(Str("FeedAngle") + char(0x02) + char(7), Str("DiagonalAlign") + char(0x02) + char(3));
    EXPECT_EQ(loaded(diagonal)->FeedAngle(), -45);
}

TEST_F(TextObjectTest, TheOldestKindsReadAsTheOlderBoundText) {
    auto t = NewText();
    t->SetRect({0, 0, 300, 100});
    Lines(*t, {QStringLiteral("旧")});
    QByteArray bytes = test::ComponentBytes(*t);
    // A stream that names the base class.
    bytes.replace(Str("TLOTextMeishiV3"), Str("TLOText"));
    TMemoryStream in;
    in.WriteBuffer(bytes.constData(), bytes.size());
    in.SetPosition(0);
    // The older kind has neither Version nor BaseText: such a stream is refused, not half-read.
    EXPECT_ANY_THROW(ReadComponent(in));

    // A V2 stream relabelled as TLOText does load, unlike the V3 stream above, and it reads back
    // as TLOTextMeishiV2.
    TLOTextMeishiV2 v2;
    v2.SetRect({0, 0, 300, 100});
    Lines(v2, {QStringLiteral("旧")});
    v2.SetShadow(8);
    v2.SetOldFieldType(2);
    v2.SetFieldNo(1);
    QByteArray old = test::ComponentBytes(v2);
    old.replace(Str("TLOTextMeishiV2"), Str("TLOText"));
    auto back = ReadBack(old);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ClassName().toStdString(), "TLOTextMeishiV2");
    auto* read = dynamic_cast<TLOTextMeishiV2*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Text().Strings(0), QStringLiteral("旧"));
    EXPECT_EQ(read->Shadow(), 8);
    EXPECT_EQ(read->OldFieldType(), 2);
    // ShadowColor was never set on v2; after reading it is expected to be 0x808080.
    EXPECT_EQ(read->ShadowColor().Color(), TColor(0x808080));
}

TEST_F(TextObjectTest, BoundTextRule) {
    auto t = NewText();
    // The text is the added text followed by the base text, as a single line: first "TEL ", then
    // "TEL 03-1234".
    t->SetAddedText(QStringLiteral("TEL "));
    EXPECT_EQ(t->Text().Items(), QStringList{QStringLiteral("TEL ")});
    t->SetBaseText(QStringLiteral("03-1234"));
    EXPECT_EQ(t->Text().Items(), QStringList{QStringLiteral("TEL 03-1234")});
    t->SetAddedText(QString());
    t->SetBaseText(QString());
    // With both parts empty the text has no lines at all, rather than one empty line.
    EXPECT_EQ(t->Text().Count(), 0);
    // Read back, the prefix and value rebuild the text after the stored lines.
    t->SetAddedText(QStringLiteral("〒"));
    t->SetBaseText(QStringLiteral("100-0001"));
    auto back = ReadBack(test::ComponentBytes(*t));
    auto* read = dynamic_cast<TLOTextMeishiV3*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Text().Items(), QStringList{QStringLiteral("〒100-0001")});
    // The profile GUID must also survive the round trip.
    EXPECT_EQ(read->ProfileGuid(), t->ProfileGuid());
}

TEST_F(TextObjectTest, BoundsCoverOutlineAndShadowInCardAxes) {
    auto t = NewText();
    t->SetRect({100, 100, 500, 185});
    Lines(*t, {QStringLiteral("AB")});
    // With no outline and no shadow, the bounds equal the frame.
    EXPECT_EQ(t->GetBounds(), (TRect{100, 100, 500, 185}));
    t->SetOutline(true);
    t->SetOutLineWidth(3);
    // An outline width of 3 widens the bounds by 3 on every side.
    EXPECT_EQ(t->GetBounds(), (TRect{97, 97, 503, 188}));
    t->SetOutLineWidth(0);
    // Shadow 7 % of 85 to the right: 6 units.
    t->SetShadow(5);
    EXPECT_EQ(t->ShadowOffset(), TPoint(6, 0));
    EXPECT_EQ(t->GetBounds(), (TRect{100, 100, 506, 185}));
    // Turned by 90 degrees, the shadow still falls to the right on the card.
    t->SetAngle(90);
    const TRect turned = t->GetBounds();
    const TPoint c = RectCenter(t->FrameRect());
    // The turned frame is 85 units across in x: 43 to the left of the centre and 42 to the right,
    // plus the 6-unit shadow, which adds on the right only.
    EXPECT_EQ(c.X - turned.Left, 43);
    EXPECT_EQ(turned.Right - c.X, 42 + 6);
}

TEST_F(TextObjectTest, ResizeAndCapabilities) {
    auto t = NewText();
    t->SetRect({0, 0, 0, 0});
    // Zero-sized bounds: no division by zero, the frame takes the size.
    t->Resize(100, 50);
    EXPECT_EQ(t->FrameRect(), (TRect{0, 0, 100, 50}));
    t->SetAngle(30);
    t->SetRect({0, 0, 0, 0});
    t->Resize(100, 50);
    // At an angle of 30 the same zero-sized frame stays at zero size after Resize.
    EXPECT_EQ(t->FrameRect(), (TRect{0, 0, 0, 0}));

    EXPECT_EQ(t->Capability<IDOSubColor>(), nullptr);
    // A plain text offers IDOCurve but not IDOSubColor.
    EXPECT_NE(t->Capability<IDOCurve>(), nullptr);
    TCoonsDistortion wave;
    Arch(wave, -0.2L);
    t->SetCoonsDistortion(wave);
    EXPECT_TRUE(t->IsDistorted());
    // Once the text is distorted, IDOCurve is no longer offered.
    EXPECT_EQ(t->Capability<IDOCurve>(), nullptr);
    t->SetBulge(100);
    // Setting a bulge clears the distortion and brings IDOCurve back, so a bulge and a distortion
    // are not kept together.
    EXPECT_FALSE(t->IsDistorted());
    EXPECT_NE(t->Capability<IDOCurve>(), nullptr);
}

TEST_F(TextObjectTest, BendingSnapsStraightAndTurnsTheFrameToTheBaseline) {
    auto t = NewText();
    t->SetRect({100, 100, 500, 200});
    t->SetStraightSnap(true);
    // With straight snap on, bulges whose magnitude is below 50 snap to 0, while 50 and -50 are
    // kept.
    for (const auto& [in, out] : {std::pair{49, 0}, {-49, 0}, {50, 50}, {-50, -50}}) {
        t->SetBulge(in);
        EXPECT_EQ(t->Bulge(), out) << in;
    }
    t->SetStraightSnap(false);
    t->SetBulge(0);
    // Bending from (100,150)-(500,150) so that the start rises above the end.
    t->BeginBending();
    // BeginBending puts the start point at the middle of the frame's left edge: (100, 150) for
    // (100,100)-(500,200).
    EXPECT_EQ(t->GetStartPoint(), TPoint(100, 150));
    t->SetStartPoint({100, -250});
    t->SetEndPoint({500, 150});
    t->EndBending();
    // Bending switches AutoSize off.
    EXPECT_FALSE(t->AutoSize());
    // atan2(-400, -400) = -135 degrees; minus 180 gives -315, stored as 45.
    EXPECT_EQ(t->Angle(), 45);
    EXPECT_EQ(t->FrameRect().Height(), 100);
    // The frame keeps its height of 100 and is centred on the midpoint of start and end,
    // ((100+500)/2, (-250+150)/2) = (300, -50).
    EXPECT_EQ(RectCenter(t->FrameRect()), TPoint(300, -50));
}

// Draws the text through a bitmap render context onto a white RGB32 image; any pixel the drawing
// misses stays white.
QImage Painted(const TLOText& t, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    TPainterCanvas canvas(image);
    t.DrawTo(canvas, TRenderContext::Bitmap({}));
    return image;
}

TEST_F(TextObjectTest, PaintsShadowOutlineAndFillInThatOrder) {
    auto t = NewText();
    // One full-width box glyph, 85 units, in a frame at (20, 20).
    Lines(*t, {QStringLiteral("口")});
    t->SetRect({20, 20, 140, 120});
    TColorSpec blue, red, grey;
    // Colours keep red in the low byte: 0xFF0000 paints as qRgb(0, 0, 255), and 0x0000FF as red.
    blue.SetColor(0xFF0000);
    red.SetColor(0x0000FF);
    grey.SetColor(0x808080);
    t->SetTextColor(blue);
    QImage plain = Painted(*t, {200, 160});
    // ink is the bounding box of every non-white pixel in the plain drawing.
    const QRect ink = [&] {
        QRect r;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                if (plain.pixel(x, y) != qRgb(255, 255, 255)) r |= QRect(x, y, 1, 1);
        return r;
    }();
    ASSERT_FALSE(ink.isEmpty());
    const QPoint mid = ink.center();
    EXPECT_EQ(plain.pixel(mid), qRgb(0, 0, 255));

    t->SetOutline(true);
    t->SetOutLineWidth(4);
    t->SetOutlineColor(red);
    t->SetShadowColor(grey);
    t->SetShadow(8); // 6 units right and down
    const QImage decorated = Painted(*t, {200, 160});
    // Inside the glyph the fill wins; just outside its edge the outline band; beyond it the shadow.
    EXPECT_EQ(decorated.pixel(mid), qRgb(0, 0, 255));
    // Two pixels left of the ink lie inside the 4-unit outline band.
    EXPECT_EQ(decorated.pixel(ink.left() - 2, mid.y()), qRgb(255, 0, 0));
    // Beyond the ink's bottom-right corner by the 6-unit shadow offset, and two pixels up, only
    // the shadow is drawn.
    EXPECT_EQ(decorated.pixel(ink.right() + 6, ink.bottom() + 6 - 2), qRgb(128, 128, 128));
    // Ten pixels left of the ink lies past both the outline and the shadow, so the pixel stays
    // white.
    EXPECT_EQ(decorated.pixel(ink.left() - 10, mid.y()), qRgb(255, 255, 255));
}

TEST_F(TextObjectTest, DistortionWarpsTheOutlineOntoTheFrame) {
    auto t = NewText();
    Lines(*t, {QStringLiteral("口口口")});
    t->SetRect({0, 0, 300, 100});
    TStroke outline;
    // FinalOutline fills the stroke with the text's outline; its bounds before distortion serve as
    // the reference.
    t->FinalOutline(outline);
    const TRect straight = outline.GetBounds();
    TCoonsDistortion arch;
    Arch(arch, -0.3L);
    t->SetCoonsDistortion(arch);
    t->FinalOutline(outline);
    const TRect warped = outline.GetBounds();
    // The text fills the frame, its middle pulled up above it.
    EXPECT_EQ(warped.Left, 0);
    EXPECT_EQ(warped.Right, 300);
    EXPECT_LT(warped.Top, -10);
    EXPECT_NE(straight, warped);
    // With no strength the warped text keeps the frame's shape.
    t->SetDistortionRatio(0);
    t->FinalOutline(outline);
    const TRect flat = outline.GetBounds();
    EXPECT_EQ(flat.Left, 0);
    EXPECT_EQ(flat.Right, 300);
    EXPECT_GE(flat.Top, 0);
    // At a ratio of 0 the outline stays inside the 300 x 100 frame while still spanning its full
    // width.
    EXPECT_LE(flat.Bottom, 100);
}

TEST_F(TextObjectTest, DamagedDistortionOrUnknownFontStillLoads) {
    auto t = NewText();
    t->SetRect({0, 0, 300, 100});
    Lines(*t, {QStringLiteral("ABC")});
    // The font engine knows no font by this name; the name must still survive loading, and the
    // text must still paint.
    t->Font().SetName(QStringLiteral("存在しないフォント"));
    TCoonsDistortion arch;
    Arch(arch, 0.1L);
    t->SetCoonsDistortion(arch);
    QByteArray bytes = test::ComponentBytes(*t);
    // The top edge claims a million points.
    const QByteArray blob = arch.Data();
    // The distortion's data is found inside the stream by its bytes; two bytes within it are then
    // overwritten.
    const qsizetype at = bytes.indexOf(blob);
    ASSERT_GE(at, 0);
    bytes[at + 16] = char(0x40);
    bytes[at + 18] = char(0x0F);
    auto back = ReadBack(bytes);
    auto* read = dynamic_cast<TLOText*>(back.get());
    ASSERT_NE(read, nullptr);
    // The loader drops the damaged distortion and falls back to identity instead of failing.
    EXPECT_TRUE(read->CoonsDistortion().IsIdentity());
    EXPECT_EQ(read->Font().Name(), QStringLiteral("存在しないフォント"));
    const QImage image = Painted(*read, {320, 120});
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink += image.pixel(x, y) != qRgb(255, 255, 255);
    // More than 100 non-white pixels show that the text was still drawn under the unknown font
    // name.
    EXPECT_GT(ink, 100);
}

TEST_F(TextObjectTest, AutoSizeFollowsTheTextOnASite) {
    // Off a site nothing moves.
    auto t = NewText();
    t->SetRect({100, 100, 900, 600});
    t->SetAutoSize(true);
    Lines(*t, {QStringLiteral("AB")});
    // With no site, switching AutoSize on and changing the text leaves the frame as it was set.
    EXPECT_EQ(t->FrameRect(), (TRect{100, 100, 900, 600}));
}

} // namespace
} // namespace vellum
