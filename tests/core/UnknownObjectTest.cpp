// Card objects of classes this version does not know: kept byte for byte in
// their place, shown only in the editor, and beyond the user's reach except
// for deleting and restacking.
#include "CoreTestKinds.h"

#include "base/ClassRegistry.h"
#include "base/Filer.h"
#include "base/Stream.h"
#include "core/CoreClasses.h"
#include "core/DOGroup.h"
#include "core/DOList.h"
#include "core/LOCreator.h"
#include "core/LOUnknown.h"
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vellum;
using vellum::test::TTestShape;

namespace {

// A kind of a later version: known while its stream is written only.
class TFutureShape : public TTestShape {
    VELLUM_CLASS(TFutureShape)
public:
    using TTestShape::TTestShape;
    QString Caption;
};

// The length goes into a single byte, so callers pass only short names.
QByteArray Str(const char* s) { return QByteArray(1, char(qstrlen(s))) + s; }
// Turns hexadecimal text into raw bytes for hand-built records.
QByteArray Hex(const char* h) { return QByteArray::fromHex(h); }

// Serialises the component into memory so that round trips can be compared byte for byte.
QByteArray Write(const TComponent& c) {
    TMemoryStream s;
    WriteComponent(s, c);
    return s.Data();
}

// MakeUnknownObject is handed to the reader for unregistered class names, so such records come
// back as TLOUnknown instead of failing; with no owner, the caller owns the result.
std::unique_ptr<TComponent> ReadKeeping(const QByteArray& bytes) {
    TMemoryStream s(bytes);
    return std::unique_ptr<TComponent>(ReadComponent(s, nullptr, &MakeUnknownObject));
}

// The printer flag lets the printer case be drawn on a printer canvas, since that canvas leaves
// out print-excluded objects whatever the context says.
int Figures(const TDrawObject& object, const TRenderContext& context, bool printer = false) {
    TRecordingCanvas canvas({0, 0, 1000, 1000}, 96, printer);
    object.DrawTo(canvas, context);
    int figures = 0;
    for (const TCanvasRecord& r : canvas.Records()) figures += r.Kind == TCanvasRecord::TKind::rkFigure;
    return figures;
}

class UnknownObjectTest : public ::testing::Test {
protected:
    // The registry is emptied and refilled for each test so a class registered by one test does
    // not remain known in the next; TearDown empties it again.
    void SetUp() override {
        ClearClassRegistry();
        RegisterClass(TTestShape::StaticClass());
        RegisterCoreClasses();
    }
    void TearDown() override { ClearClassRegistry(); }
};

} // namespace

// Caption is registered as a streamed string, so the written record carries a property that no
// reader of TTestShape knows.
const TClassInfo& TFutureShape::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TFutureShape, TTestShape>("TFutureShape", [](auto& b) {
        b.String(
            "Caption", [](const TFutureShape& o) { return o.Caption; },
            [](TFutureShape& o, const TPropValue& v) { o.Caption = std::get<QString>(v); });
    });
    return info;
}

TEST_F(UnknownObjectTest, AGroupMemberOfAnUnknownKindIsKeptInPlaceAndShownOnlyOnScreen) {
    // The class is known only while the group is written and is unregistered before reading, so
    // the reader must keep its record as unknown.
    RegisterClass(TFutureShape::StaticClass());
    TDOGroup group;
    (new TTestShape(&group))->SetRect({10, 20, 30, 40});
    auto* future = new TFutureShape(&group);
    // Bounds takes left, top, width and height, so the frame is {100,200,400,350}, the one the
    // unknown object reports below.
    future->SetRect(Bounds(100, 200, 300, 150));
    future->Caption = QStringLiteral("次の版");
    (new TTestShape(&group))->SetRect({50, 60, 70, 80});
    const QByteArray bytes = Write(group);
    UnRegisterClass(TFutureShape::StaticClass());

    const std::unique_ptr<TComponent> read = ReadKeeping(bytes);
    auto* back = dynamic_cast<TDOGroup*>(read.get());
    ASSERT_NE(back, nullptr);
    const std::vector<TDrawObject*> members = back->Members();
    ASSERT_EQ(members.size(), 3u);
    auto* unknown = dynamic_cast<TLOUnknown*>(members[1]);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->StoredClassName(), QStringLiteral("TFutureShape"));
    EXPECT_EQ(unknown->GetBounds(), (TRect{100, 200, 400, 350}));
    // Writing the group back gives the original bytes, so the unknown record goes out unchanged
    // and in its original place.
    EXPECT_EQ(Write(*back), bytes);

    // Nothing may change it: no placement, no moving, no resizing.
    EXPECT_FALSE(unknown->Movable());
    EXPECT_EQ(unknown->Capability<IDOPlacement>(), nullptr);
    EXPECT_EQ(unknown->Capability<IDOEncloseBounds>(), nullptr);
    EXPECT_TRUE(unknown->HitTest({150, 250}));
    // Hit testing uses the frame recovered from the record: (150,250) is inside it and (50,250)
    // lies to its left.
    EXPECT_FALSE(unknown->HitTest({50, 250}));

    const TScaleRatio ratio{100, 100};
    // Only a screen context draws it; bitmap, PDF, printer and print-preview contexts all leave it
    // out.
    EXPECT_GT(Figures(*unknown, TRenderContext::Screen(ratio)), 0);
    EXPECT_EQ(Figures(*unknown, TRenderContext::Bitmap(ratio)), 0);
    EXPECT_EQ(Figures(*unknown, TRenderContext::Print(TRenderTarget::rtPdf, ratio)), 0);
    EXPECT_EQ(Figures(*unknown, TRenderContext::Print(TRenderTarget::rtPrinter, ratio), true), 0);
    TRenderContext preview = TRenderContext::Screen(ratio);
    // A screen context marked ForPrint behaves as a preview and hides the object.
    preview.ForPrint = true;
    EXPECT_EQ(Figures(*unknown, preview), 0);

    // Clones (undo, copies, groups) keep the record.
    const std::unique_ptr<TDrawObject> clone = CloneObject(*unknown);
    EXPECT_EQ(clone->StoredRecord(), unknown->StoredRecord());
    EXPECT_EQ(clone->GetBounds(), unknown->GetBounds());
    TDOGroup copy;
    // Assigning the group copies its members, the unknown one included, so the copy writes
    // identical bytes.
    copy.Assign(back);
    EXPECT_EQ(Write(copy), bytes);
}

TEST_F(UnknownObjectTest, TheFrameComesFromWhatTheRecordHoldsThatReadsAsIntegers) {
    // Each record is this head, the case's property bytes and then the end bytes.
    const QByteArray head = Str("TLOStar") + Str("");
    const QByteArray end = Hex("0000");
    struct Case {
        const char* what;
        QByteArray properties;
        TRect bounds;
    } cases[] = {
        {"all four",
         Str("Left") + Hex("0264") + Str("Top") + Hex("03C800") + Str("Width") + Hex("032C01") +
             Str("height") + Hex("039600"),
         {100, 200, 400, 350}},
        {"no size", Str("Left") + Hex("020A") + Str("Top") + Hex("0214"), {10, 20, 110, 120}},
        {"nothing", QByteArray(), {0, 0, 100, 100}},
        {"a text for a number", Str("Left") + Hex("060135") + Str("Width") + Hex("0232"), {0, 0, 50, 100}},
        {"negative size", Str("Left") + Hex("0264") + Str("Width") + Hex("02CE"), {50, 0, 100, 100}},
        {"beyond any card",
         Str("Left") + Hex("04FFFFFF7F") + Str("Width") + Hex("04FFFFFF7F"),
         {TLORectBase::kMaxCoordinate, 0, TLORectBase::kMaxCoordinate, 100}},
        {"other values first",
         Str("Tag") + Hex("0D") + Str("Hint") + Hex("0C03000000") + "abc" + Str("Top") + Hex("0207"),
         {0, 7, 100, 107}},
    };
    // The expected frames show that a missing left or top reads as 0 and a missing width or height
    // as 100, that a non-integer value is ignored, that a lowercase "height" is still read (the
    // bottom is not top plus 100), that coordinates are held to kMaxCoordinate, and that values of
    // other properties before them are skipped.
    for (const Case& c : cases) {
        const QByteArray record = head + c.properties + end;
        const std::unique_ptr<TComponent> made = MakeUnknownObject(QStringLiteral("TLOStar"), record);
        auto* unknown = dynamic_cast<TLOUnknown*>(made.get());
        ASSERT_NE(unknown, nullptr);
        EXPECT_EQ(unknown->GetBounds(), c.bounds) << c.what;
        EXPECT_EQ(unknown->StoredRecord(), record) << c.what;
    }
    // A record whose properties do not read still keeps its bytes, in a small default frame.
    const QByteArray broken = head + Str("Left") + Hex("FF");
    const std::unique_ptr<TComponent> made = MakeUnknownObject(QStringLiteral("TLOStar"), broken);
    EXPECT_EQ(static_cast<TLOUnknown*>(made.get())->GetBounds(), (TRect{0, 0, 100, 100}));
    EXPECT_EQ(made->StoredRecord(), broken);
}

TEST_F(UnknownObjectTest, AGivenNameReplacesTheStoredOneAndAClearedNameKeepsIt) {
    const QByteArray record = Str("TLOStar") + Str("Odd") + Str("Left") + Hex("0201") + Hex("0000");
    const std::unique_ptr<TComponent> made = MakeUnknownObject(QStringLiteral("TLOStar"), record);
    // Clearing the name leaves the record as stored, still naming the object Odd.
    made->SetName(QString());
    EXPECT_EQ(made->StoredRecord(), record);
    // The object clipboard names the first object after the card's size.
    made->SetName(QStringLiteral("Size0000038E00000226"));
    const QByteArray renamed = made->StoredRecord();
    // Only the name inside the record is replaced; the class name and the properties after it stay
    // byte for byte.
    EXPECT_EQ(renamed,
              Str("TLOStar") + Str("Size0000038E00000226") + Str("Left") + Hex("0201") + Hex("0000"));
    // With the signature in front, the renamed record reads back as an object carrying the new
    // name.
    const std::unique_ptr<TComponent> back = ReadKeeping(QByteArray("TPF0") + renamed);
    EXPECT_EQ(back->Name(), QStringLiteral("Size0000038E00000226"));
}

TEST_F(UnknownObjectTest, ObjectListsAndTheClipboardCarryUnknownObjects) {
    RegisterClass(TFutureShape::StaticClass());
    TOwnedDOList list;
    list.Give(std::make_unique<TTestShape>()).SetName(QStringLiteral("Size00000001"));
    list.Give(std::make_unique<TFutureShape>());
    TMemoryStream first;
    list.SaveToStream(first);
    UnRegisterClass(TFutureShape::StaticClass());

    // The stream is rewound so loading starts at the list's first byte.
    first.SetPosition(0);
    TOwnedDOList back;
    back.LoadFromStream(first);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_NE(dynamic_cast<TLOUnknown*>(back.Items(1)), nullptr);
    TMemoryStream second;
    back.SaveToStream(second);
    // The reloaded list, now holding an unknown object, saves the same bytes as the first save.
    EXPECT_EQ(second.Data(), first.Data());
}

TEST_F(UnknownObjectTest, NoOneCanCreateOne) {
    EXPECT_EQ(GetClass(QStringLiteral("TLOUnknown")), nullptr);
    // The class is neither registered nor creatable through TLOCreator, so only a reader with the
    // keeping factory produces one.
    EXPECT_EQ(TLOCreator().NewObject(QStringLiteral("TLOUnknown")), nullptr);
    // Without a record it writes nothing of its own either way.
    EXPECT_TRUE(TLOUnknown().StoredRecord().isEmpty());
}
