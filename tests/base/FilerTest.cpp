/*
 * Tests the component filer against exact byte streams: TWriter writes a signature, then each
 * component's class, name, non-default properties and children, and TReader rebuilds them through
 * the class registry. A sample component and its container subclass declare a range of property
 * kinds through Describe. Helpers write, read, or catch the read error, so tests compare bytes and
 * messages directly. The live-object counter lets failing reads show that they free what they
 * built. Separate tests pin the ten-byte extended float conversion and the resource header that
 * wraps a stream.
 */
#include "base/Filer.h"
#include "base/ClassRegistry.h"
#include "base/Component.h"
#include "base/Exceptions.h"
#include "base/Extended.h"
#include "base/IdentTables.h"
#include "base/Stream.h"
#include "base/StringList.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <random>

using namespace vellum;

namespace {

int GLive = 0; // sample objects alive, to see that failed reads free what they made

// Its properties come from Describe, registered through StaticClass below, and follow the
// inherited Tag in the stream.
class TSample : public TComponent {
    VELLUM_CLASS(TSample)
public:
    explicit TSample(TComponent* owner = nullptr) : TComponent(owner) { ++GLive; }
    ~TSample() override { --GLive; }
    // These starting values equal the declared defaults for Cursor, Kind, Movable and Styles, so a
    // fresh sample writes none of them; Border has no declared default and is written even when
    // false.
    int32_t Left = 0, Top = 0, Width = 0, Cursor = 0, Kind = 1;
    bool Border = false, Movable = true;
    double Ratio = 0;
    int64_t Styles = 0;
    QString Hint;
    TStringList Appendix;
    TComponent* Buddy = nullptr;
    QByteArray Blob;
};

// A container whose children are written after its properties.
class TSampleBox : public TSample {
    VELLUM_CLASS(TSampleBox)
public:
    using TSample::TSample;
    // Children are handed out in ownership order, which is the order they are written and then
    // come back as Components(0), Components(1) and so on.
    void GetChildren(const std::function<void(TComponent*)>& proc) const override {
        for (int i = 0; i < ComponentCount(); ++i) proc(Components(i));
    }
};

// A later kind: registered while a stream is written, unknown when it is read.
class TStrange : public TSampleBox {
    VELLUM_CLASS(TStrange)
public:
    using TSampleBox::TSampleBox;
};

// What a reader's caller makes of a record of an unknown class: the record, kept.
class TKept : public TComponent {
public:
    QString Kind;
    QByteArray Record;
    // Hands back the bytes as they were read; the kept-record test shows that a rewrite then
    // reproduces the record unchanged.
    QByteArray StoredRecord() const override { return Record; }
};

// Reader callback for records whose class is not registered: instead of the read failing, the
// record becomes a TKept holding the class name and raw bytes.
std::unique_ptr<TComponent> Keep(const QString& className, const QByteArray& record) {
    auto kept = std::make_unique<TKept>();
    kept->Kind = className;
    kept->Record = record;
    return kept;
}

// Declares the sample's properties in the order the writer emits them; Default marks a value that
// is left out when equal, and Idents lets Cursor be written as a name.
template <class T>
void Describe(TClassBuilder<T>& b) {
    b.Integer(
        "Left", [](const T& o) { return o.Left; },
        [](T& o, const TPropValue& v) { o.Left = int32_t(std::get<int64_t>(v)); });
    b.Integer(
        "Top", [](const T& o) { return o.Top; },
        [](T& o, const TPropValue& v) { o.Top = int32_t(std::get<int64_t>(v)); });
    b.Integer(
        "Width", [](const T& o) { return o.Width; },
        [](T& o, const TPropValue& v) { o.Width = int32_t(std::get<int64_t>(v)); });
    // A cursor value with a name in CursorIdents, such as -21, is written as that identifier
    // rather than as an integer.
    b.Integer(
         "Cursor", [](const T& o) { return o.Cursor; },
         [](T& o, const TPropValue& v) { o.Cursor = int32_t(std::get<int64_t>(v)); })
        .Default(int64_t(0))
        .Idents(CursorIdents());
    b.String(
        "Hint", [](const T& o) { return o.Hint; },
        [](T& o, const TPropValue& v) { o.Hint = std::get<QString>(v); });
    b.Boolean(
        "Border", [](const T& o) { return o.Border; },
        [](T& o, const TPropValue& v) { o.Border = std::get<bool>(v); });
    b.Boolean(
         "Movable", [](const T& o) { return o.Movable; },
         [](T& o, const TPropValue& v) { o.Movable = std::get<bool>(v); })
        .Default(true);
    b.Float(
        "Ratio", [](const T& o) { return o.Ratio; },
        [](T& o, const TPropValue& v) { o.Ratio = std::get<double>(v); });
    b.Enumeration(
         "Kind", {"kdNone", "kdRect", "kdRound"}, [](const T& o) { return o.Kind; },
         [](T& o, const TPropValue& v) { o.Kind = int32_t(std::get<int64_t>(v)); })
        .Default(int64_t(1));
    // The set is a bit mask over the listed names, bit 0 being stBold, so 5 means stBold and
    // stUnder.
    b.SetOf(
         "Styles", {"stBold", "stItalic", "stUnder"}, [](const T& o) { return o.Styles; },
         [](T& o, const TPropValue& v) { o.Styles = std::get<int64_t>(v); })
        .Default(int64_t(0));
    // Owned exposes the list as a nested object, so its contents go under the path
    // Appendix.Strings rather than as a value named Appendix.
    b.Owned("Appendix", TPropKind::StringList, [](const T& o) { return &o.Appendix; });
    // A reference is written as the target's name and resolved only once the whole stream has been
    // read; a name that matches nothing leaves Buddy null.
    b.Property(
        "Buddy", TPropKind::ComponentRef, [](const T& o) { return o.Buddy; },
        [](T& o, const TPropValue& v) { o.Buddy = dynamic_cast<TComponent*>(std::get<TPersistent*>(v)); });
    // HasData keeps an empty blob out of the stream; ReadBinary takes every byte of the stream it
    // is given.
    TDefinedProperty blob;
    blob.Name = "Blob";
    blob.ReadBinary = [](TPersistent& o, TStream& s) { static_cast<T&>(o).Blob = s.ReadAll(); };
    blob.WriteBinary = [](const TPersistent& o, TStream& s) { s.WriteBytes(static_cast<const T&>(o).Blob); };
    blob.HasData = [](const TPersistent& o) { return !static_cast<const T&>(o).Blob.isEmpty(); };
    b.Defined(std::move(blob));
}

QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

// Signature first, then the component tree, as a whole stream would hold it.
QByteArray Write(const TComponent& c) {
    TMemoryStream s;
    TWriter w(s);
    w.WriteSignature();
    w.WriteComponent(c);
    return s.Data();
}

// Reads one root with no owner and takes ownership of it; a bad stream throws instead of
// returning.
std::unique_ptr<TComponent> Read(const QByteArray& bytes) {
    TMemoryStream s(bytes);
    return std::unique_ptr<TComponent>(TReader(s).ReadRootComponent(nullptr));
}

// Returns the caught exception's message, or "(read)" when the bytes read without one, so a test
// can compare the exact text.
QString ReadError(const QByteArray& bytes) {
    try {
        Read(bytes);
    } catch (const Exception& e) {
        return e.Message();
    }
    return QStringLiteral("(read)");
}

// The record of one property: name then value.
QByteArray Prop(const char* name, const char* hexValue) {
    // One length byte then the name, so a name must stay under 256 bytes; hexValue carries the
    // value's leading bytes, and a caller appends any text that follows.
    return QByteArray(1, char(std::strlen(name))) + name + Hex(hexValue);
}

class FilerTest : public ::testing::Test {
protected:
    // Each test starts from a registry holding TSampleBox and a zero live count; TearDown clears
    // the registry again so registrations do not carry over.
    void SetUp() override {
        ClearClassRegistry();
        RegisterClass(TSampleBox::StaticClass());
        GLive = 0;
    }
    void TearDown() override { ClearClassRegistry(); }
};

} // namespace

// TSampleBox and TStrange declare no properties of their own and inherit these.
const TClassInfo& TSample::StaticClass() {
    static const TClassInfo info =
        TClassInfo::Make<TSample, TComponent>("TSample", [](auto& b) { Describe(b); });
    return info;
}
const TClassInfo& TSampleBox::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TSampleBox, TSample>("TSampleBox", [](auto&) {});
    return info;
}
const TClassInfo& TStrange::StaticClass() {
    static const TClassInfo info = TClassInfo::Make<TStrange, TSampleBox>("TStrange", [](auto&) {});
    return info;
}

TEST_F(FilerTest, DefaultsAreLeftOutAndIntegersTakeTheSmallestCode) {
    TSample s;
    s.Left = 127;
    s.Top = 128;
    s.Width = -1;
    // Head: signature, class name behind its length byte, then a zero byte for the empty component
    // name; Prop("Tag", "") is only the four name bytes, chopped at once.
    QByteArray expected = QByteArray("TPF0") + Hex("07") + "TSample" + Hex("00") + Prop("Tag", "");
    expected.chop(4); // Tag is at its default: not written
    // 127 and -1 each fit one signed byte (7F, FF), while 128 needs two bytes, low first (80 00),
    // under a different type code; Border's false is a lone code with no payload; the last two
    // zeros end the properties and then the children.
    expected += Prop("Left", "027F") + Prop("Top", "038000") + Prop("Width", "02FF") + Prop("Border", "08") +
                Hex("0000");
    EXPECT_EQ(Write(s), expected);

    // The second pass moves most fields off their defaults, so far more properties appear.
    s.Left = 32768;
    s.Top = 200;
    s.Cursor = -21;
    s.Movable = false;
    s.Ratio = 1.5;
    s.Kind = 2;
    s.Styles = 5;
    s.SetTag(-22);
    s.Appendix.SetItems({"a", "b"});
    const QByteArray bytes = Write(s);
    // Worked values: Tag -22 is the single byte EA; 32768 needs four bytes; Cursor -21 becomes
    // crHandPoint; 1.5 is ten extended bytes with mantissa C000000000000000 and exponent 3FFF, low
    // bytes first; Kind 2 becomes kdRound; Styles 5 lists stBold and stUnder, closed by an empty
    // name; the list holds a and b as short strings, closed by a zero.
    expected = QByteArray("TPF0") + Hex("07") + "TSample" + Hex("00") + Prop("Tag", "02EA") +
               Prop("Left", "0400800000") + Prop("Top", "03C800") + Prop("Width", "02FF") +
               Prop("Cursor", "070B") + "crHandPoint" + Prop("Border", "08") + Prop("Movable", "08") +
               Prop("Ratio", "0500000000000000C0FF3F") + Prop("Kind", "0707") + "kdRound" +
               Prop("Styles", "0B06") + "stBold" + Hex("07") + "stUnder" + Hex("00") +
               Prop("Appendix.Strings", "010601") + "a" + Hex("0601") + "b" + Hex("00") + Hex("0000");
    EXPECT_EQ(bytes, expected);
}

TEST_F(FilerTest, CursorNamesTakeTheFirstMatch) {
    const auto& t = CursorIdents();
    // -22 has more than one name: ToIdent returns crSizeAll, while FromIdent also maps the
    // lower-case crsize to -22.
    EXPECT_EQ(t->ToIdent(-22), QStringLiteral("crSizeAll"));
    EXPECT_EQ(t->FromIdent(QStringLiteral("crsize")), -22);
    EXPECT_EQ(ColorIdents()->ToIdent(int32_t(0x80000018u)), QStringLiteral("clInfoBk"));
    EXPECT_EQ(ColorIdents()->ToIdent(0x1FFFFFFF), QStringLiteral("clNone"));
    // A colour with no entry in the table yields an empty optional.
    EXPECT_FALSE(ColorIdents()->ToIdent(0x123456).has_value());
}

TEST_F(FilerTest, WriteReadWriteIsByteIdenticalWithChildrenAndReferences) {
    // Box holds a long Hint, a tiny negative double and a three-byte blob; Second points back at
    // First and Box forward at Second, so resolving references cannot depend on the order of the
    // records.
    TSampleBox box;
    box.SetName("Box");
    box.Hint = QStringLiteral("名刺の%s $(AppName) ") + QString(300, u'長'); // a long string
    box.Ratio = -2.75e-300;
    box.Blob = QByteArray("\x00\x01\xFF", 3);
    auto* a = new TSample(&box);
    a->SetName("First");
    a->Cursor = 5;
    auto* b = new TSample(&box);
    b->SetName("Second");
    b->Buddy = a;
    box.Buddy = b;
    b->Appendix.SetItems({"行1", ""});
    const QByteArray first = Write(box);
    auto copy = Read(first);
    ASSERT_NE(copy, nullptr);
    // Byte identity of the rewrite covers every written property, references and blob included,
    // without comparing fields one by one.
    EXPECT_EQ(Write(*copy), first);
    auto* readBox = dynamic_cast<TSampleBox*>(copy.get());
    ASSERT_NE(readBox, nullptr);
    ASSERT_EQ(readBox->ComponentCount(), 2);
    EXPECT_EQ(readBox->Hint, box.Hint);
    EXPECT_EQ(readBox->Blob, box.Blob);
    EXPECT_EQ(readBox->Buddy, readBox->Components(1)); // resolved after the whole stream
    EXPECT_EQ(static_cast<TSample*>(readBox->Components(1))->Buddy, readBox->Components(0));
    EXPECT_EQ(static_cast<TSample*>(readBox->Components(1))->Appendix.Items(), (QStringList{"行1", ""}));
}

TEST_F(FilerTest, ReadingAcceptsOtherEncodings) {
    // Int32 for a small value, an identifier for an integer, single and wide string codes.
    QByteArray bytes = QByteArray("TPF0") + Hex("07") + "TSample" + Hex("00") + Prop("Left", "0405000000") +
                       Prop("Cursor", "070B") + "crHandPoint" + Prop("Ratio", "0F0000C03F") +
                       Prop("Hint", "1202000000") + Hex("0D543A52") + Prop("Buddy", "0705") + "Nobod" +
                       Prop("Movable", "0704") + "True" + Hex("0000");
    // Left comes as four bytes 05 00 00 00; Ratio as a four-byte float 3FC00000, low byte first,
    // which is 1.5; Hint as a wide string of two UTF-16 units that read back as 名刺; Buddy names no
    // component; Movable arrives as the identifier True.
    auto c = Read(bytes);
    auto* s = static_cast<TSample*>(c.get());
    EXPECT_EQ(s->Left, 5);
    EXPECT_EQ(s->Cursor, -21);
    EXPECT_EQ(s->Ratio, 1.5);
    EXPECT_EQ(s->Hint, QStringLiteral("名刺"));
    EXPECT_EQ(s->Buddy, nullptr); // unresolved references stay empty
    EXPECT_TRUE(s->Movable);
}

TEST_F(FilerTest, BadStreamsRaiseTheExactMessages) {
    // Each case adds one flaw: a wrong signature, an unregistered class, a path whose first part
    // names no nested object, a path into an integer, an unknown property, text for an integer,
    // unknown enumeration and cursor names, an unknown value code, or a string length of 7FFFFFFF
    // far past the stream's end.
    const QByteArray head = QByteArray("TPF0") + Hex("07") + "TSample" + Hex("00");
    struct Case {
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {QByteArray("TPF1") + head.mid(4) + Hex("0000"), "不正なストリーム フォーマット"},
        {QByteArray("TPF0") + Hex("04") + "TNoX" + Hex("000000"), "クラス TNoX が見つかりません"},
        {head + Prop("Nope.Left", "0201") + Hex("0000"), "不正なプロパティのパスです"},
        {head + Prop("Left.X", "0201") + Hex("0000"), "不正なプロパティのパスです"},
        {head + Prop("Nothing", "0201") + Hex("0000"), "プロパティが存在しません"},
        {head + Prop("Left", "0601") + "x" + Hex("0000"), "不正なプロパティの値です"},
        {head + Prop("Kind", "0703") + "kdX" + Hex("0000"), "不正なプロパティの値です"},
        {head + Prop("Cursor", "0703") + "crX" + Hex("0000"), "不正なプロパティの値です"},
        {head + Prop("Left", "FF") + Hex("0000"), "不正なストリーム フォーマット"},
        {head + Prop("Hint", "0CFFFFFF7F") + Hex("0000"), "不正なストリーム フォーマット"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadError(c.bytes), QString::fromUtf8(c.message)) << c.bytes.toHex().toStdString();
    // None of the failed reads leaves a sample alive.
    EXPECT_EQ(GLive, 0);
}

TEST_F(FilerTest, EveryTruncationIsRefusedAndFreesWhatWasRead) {
    TSampleBox box;
    box.Appendix.SetItems({"x"});
    (new TSample(&box))->Cursor = -21;
    (new TSampleBox(&box))->Blob = "blob";
    const QByteArray full = Write(box);
    // before counts the box and the two children built here; every cut read must bring the count
    // back to it.
    const int before = GLive;
    // Every prefix, the empty one and the bare signature included, must fail with the format
    // message rather than yield part of a tree.
    for (qsizetype n = 0; n < full.size(); ++n) {
        EXPECT_EQ(ReadError(full.left(n)), QStringLiteral("不正なストリーム フォーマット")) << n;
        EXPECT_EQ(GLive, before) << n;
    }
    // Nesting deeper than any document is refused, not followed down the stack.
    QByteArray deep("TPF0");
    // Each record names a box, gives it an empty name and ends its properties at once, so the next
    // record is its child and none is ever closed.
    for (int i = 0; i < 10000; ++i) deep += Hex("0A") + "TSampleBox" + Hex("0000");
    EXPECT_EQ(ReadError(deep), QStringLiteral("不正なストリーム フォーマット"));
    EXPECT_EQ(GLive, before);
}

TEST(Extended, DoublesRoundTripExactly) {
    struct Case {
        double value;
        const char* hex;
    } cases[] = {{1.5, "00000000000000c0ff3f"},
                 {0.0, "00000000000000000000"},
                 {-2.0, "000000000000008000c0"}};
    for (const auto& c : cases)
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(DoubleToExtended(c.value).data()), 10).toHex(),
                  QByteArray(c.hex))
            << c.value;
    // A fixed seed makes the 20000 random bit patterns repeat on each run.
    std::mt19937_64 rng(42);
    std::vector<double> values{1.0,
                               -0.0,
                               1e-310,
                               4.9406564584124654e-324,
                               1.7976931348623157e308,
                               2.2250738585072014e-308,
                               3.141592653589793,
                               INFINITY,
                               -INFINITY};
    for (int i = 0; i < 20000; ++i) values.push_back(std::bit_cast<double>(rng()));
    for (double v : values) {
        // NaN patterns are skipped here; only that NaN comes back as NaN is checked below.
        if (std::isnan(v)) continue;
        const auto ext = DoubleToExtended(v);
        EXPECT_EQ(std::bit_cast<uint64_t>(ExtendedToDouble(ext.data())), std::bit_cast<uint64_t>(v)) << v;
    }
    EXPECT_TRUE(std::isnan(ExtendedToDouble(DoubleToExtended(NAN).data())));
}

TEST(Extended, ValuesBeyondDoubleRoundToNearestEven) {
    // Builds the ten bytes by hand: the 64-bit mantissa low byte first, with its integer bit
    // explicit, then the sign and biased exponent (1.0 is 3FFF), low byte first.
    auto ext = [](uint64_t mantissa, uint16_t signExp) {
        std::array<uint8_t, 10> b{};
        for (int i = 0; i < 8; ++i) b[size_t(i)] = uint8_t(mantissa >> (8 * i));
        b[8] = uint8_t(signExp);
        b[9] = uint8_t(signExp >> 8);
        return ExtendedToDouble(b.data());
    };
    // 1 + 2^-53 (a tie) rounds to 1; 1 + 3*2^-54 rounds up; 2^16000 overflows.
    EXPECT_EQ(ext(0x8000000000000400ull, 0x3FFF), 1.0);
    EXPECT_EQ(ext(0x8000000000000600ull, 0x3FFF), 1.0 + std::ldexp(1.0, -52));
    EXPECT_EQ(ext(0x8000000000000000ull, 0x3FFF + 16000), INFINITY);
    // 2^-1075 is exactly half of the least subnormal 2^-1074, a tie that rounds to the even 0;
    // mantissa C000000000000000 makes it 1.5 times that half, so it rounds up.
    EXPECT_EQ(ext(0x8000000000000000ull, 0x3FFF - 1075), 0.0); // half the least subnormal: even
    EXPECT_EQ(ext(0xC000000000000000ull, 0x3FFF - 1075), std::ldexp(1.0, -1074)); // above half
    EXPECT_EQ(ext(0x4000000000000000ull, 0x3FFF + 1), 1.0);                       // unnormalised mantissa
}

TEST_F(FilerTest, ResourceHeaderWrapsTheStream) {
    TSample s;
    TMemoryStream out;
    WriteComponentRes(out, QStringLiteral("DataInfo"), s);
    const QByteArray bytes = out.Data();
    const QByteArray body = Write(s);
    // The header is 18 bytes: three fixed bytes, the name upper-cased with a zero end, two fixed
    // bytes, then the body size in four bytes low first, here under 256 so one byte and three
    // zeros.
    EXPECT_EQ(bytes.left(18),
              Hex("FF0A00") + "DATAINFO" + Hex("003010") + QByteArray(1, char(body.size())) + Hex("000000"));
    EXPECT_EQ(bytes.mid(18), body);
    TMemoryStream in(bytes);
    std::unique_ptr<TComponent> back(ReadComponentRes(in));
    EXPECT_EQ(back->ClassName(), QStringLiteral("TSample"));

    // Refused: a changed first byte, a changed second byte, a stream cut to two bytes, and a name
    // of 300 letters with no end.
    for (const QByteArray& bad : {Hex("FE0A00") + bytes.mid(3), Hex("FF0B00") + bytes.mid(3), bytes.left(2),
                                  Hex("FF0A00") + QByteArray(300, 'A')}) {
        TMemoryStream b(bad);
        try {
            ReadComponentRes(b);
            ADD_FAILURE() << bad.left(8).toHex().toStdString();
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("不正なストリーム フォーマット"));
        }
    }
}

TEST_F(FilerTest, PropertyNamesLongerThanAValueTypeCodeAreRead) {
    // A nested path's length byte (here 26) is above every value-type code.
    TSample s;
    s.Appendix.Add("x");
    QByteArray bytes = Write(s);
    // The path starts at the nested list but names nothing in it.
    const QByteArray longName = Prop("Appendix.SomeVeryLongName", "0201");
    const qsizetype end = bytes.size() - 2; // before the property and children end markers
    bytes.insert(end, longName);
    // Read as a name: the error is the missing property, not a broken stream.
    EXPECT_EQ(ReadError(bytes), PropertyDoesNotExistMessage());
}

TEST_F(FilerTest, RecordsOfUnregisteredClassesAreKeptWholeInTheirPlace) {
    // TStrange is registered only for the write; after UnRegisterClass its records cannot be
    // rebuilt as objects.
    RegisterClass(TStrange::StaticClass());
    TSampleBox box;
    (new TSample(&box))->Left = 1;
    auto* odd = new TStrange(&box);
    odd->SetName("Odd");
    odd->Hint = QString(300, u'長');
    odd->Appendix.SetItems({"a", "b"});
    odd->Blob = "blob";
    odd->Styles = 5;
    odd->Ratio = 0.5;
    odd->Cursor = -21;
    (new TSample(odd))->Top = 2;
    (new TStrange(odd))->Width = 3; // a record of its own inside
    (new TSample(&box))->Left = 4;
    const QByteArray bytes = Write(box);
    UnRegisterClass(TStrange::StaticClass());

    EXPECT_EQ(ReadError(bytes), QStringLiteral("クラス TStrange が見つかりません"));
    TMemoryStream in(bytes);
    // With Keep, the TStrange record and its nested children become one TKept in its place, so the
    // box still has three children and the last keeps Left 4.
    const std::unique_ptr<TComponent> back(TReader(in, &Keep).ReadRootComponent(nullptr));
    ASSERT_EQ(back->ComponentCount(), 3);
    EXPECT_EQ(static_cast<TSample*>(back->Components(2))->Left, 4);
    const auto* kept = dynamic_cast<TKept*>(back->Components(1));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Kind, QStringLiteral("TStrange"));
    EXPECT_EQ(kept->Name(), QStringLiteral("Odd"));
    // The kept bytes are written back as they were read, so the rewrite matches the original
    // stream.
    EXPECT_EQ(Write(*back), bytes);

    // Alone as the root of a stream, too; cut anywhere, it is refused and nothing stays made.
    const QByteArray alone = Write(*odd);
    TMemoryStream aloneIn(alone);
    const std::unique_ptr<TComponent> root(ReadComponent(aloneIn, nullptr, &Keep));
    EXPECT_EQ(Write(*root), alone);
    // TKept does not count in GLive, so this checks that samples built during each cut read are
    // freed.
    const int before = GLive;
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        TMemoryStream cut(bytes.left(n));
        EXPECT_THROW(ReadComponent(cut, nullptr, &Keep), EReadError) << n;
        EXPECT_EQ(GLive, before) << n;
    }
}

TEST_F(FilerTest, TextsTheCodePageCannotHoldAreWrittenAsWideStrings) {
    TSampleBox box;
    box.Hint = QStringLiteral("/home/user/Café/写真🍣.jpg");
    const QByteArray bytes = Write(box);
    // The length 18 00 00 00 is 24 UTF-16 units: the emoji counts as two.
    EXPECT_TRUE(bytes.contains(Prop("Hint", "1218000000"))) << bytes.toHex().toStdString();
    auto back = Read(bytes);
    EXPECT_EQ(static_cast<TSampleBox*>(back.get())->Hint, box.Hint);
    EXPECT_EQ(Write(*back), bytes);
}
