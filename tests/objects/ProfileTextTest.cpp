// Date fields and their pattern language, the older bound text's
// conversion, and merging a profile into a card's objects.
#include "objects/ApplyProfile.h"
#include "objects/LODate.h"
#include "objects/LOProfilePhoto.h"
#include "objects/LOTextMeishi.h"
#include "objects/ObjectClasses.h"

#include "base/ClassRegistry.h"
#include "base/DateTime.h"
#include "base/Exceptions.h"
#include "base/Filer.h"
#include "base/Stream.h"
#include "base/StringList.h"
#include "core/DOGroup.h"
#include "core/DOList.h"
#include "imaging/SafetyBitmap.h"
#include "platform/FakeFontEngine.h"
#include "profile/ProfileInfo2.h"

#include <gtest/gtest.h>

#include "../support/WrittenBytes.h"

namespace vellum {
namespace {

// Prefixes a string with one byte holding its length, so a short string can be found as it sits in
// the written bytes; "yyyy/m/d" becomes the byte 8 followed by its eight characters.
QByteArray Str(const char* s) { return QByteArray(1, char(qstrlen(s))) + s; }

// Copies the bytes into a memory stream and rewinds it to position 0 before reading, since writing
// leaves the position at the end; the caller owns the result and casts it to the class it expects.
std::unique_ptr<TComponent> ReadBack(const QByteArray& bytes) {
    TMemoryStream in;
    in.WriteBuffer(bytes.constData(), bytes.size());
    in.SetPosition(0);
    return std::unique_ptr<TComponent>(ReadComponent(in));
}

// Each test runs with the fake font engine, so text measures are fixed, and with a freshly filled
// class registry, so ReadComponent can recreate the object classes by name; TearDown undoes both
// and restores the engine that SetUp saved in FPrevious.
class ProfileTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        FPrevious = SetFontEngine(std::make_unique<TFakeFontEngine>());
        ClearClassRegistry();
        RegisterObjectClasses();
    }
    void TearDown() override {
        ClearClassRegistry();
        SetFontEngine(std::move(FPrevious));
    }
    std::unique_ptr<IFontEngine> FPrevious;
};

// The era rows sit on either side of era changes: 2019-04-30 is the last day of Heisei and
// 2019-05-01 the first of Reiwa, 1989-01-07 is in Showa 64 and 1926-12-25 is the first day of
// Showa; "gg" gives the whole era name, "g" its first character.
TEST(FormatDate, PatternLanguage) {
    const double march5 = EncodeDateTime(2006, 3, 5, 14, 7, 9);
    const struct {
        const char* pattern;
        double date;
        const char* expected;
    } cases[] = {
        {"$(ShortMonthC) d, yyyy", march5, "MAR 5, 2006"},
        {"yyyy\"年\"m\"月\"d\"日\"", march5, "2006年3月5日"},
        {"$(LongMonthA)", march5, "March"},
        {"$(LongMonthB)/$(ShortMonthA)/$(ShortMonthB)/$(LongMonthC)", march5, "march/Mar/mar/MARCH"},
        {"gge", EncodeDateTime(2019, 5, 1), "令和1"},
        {"gge", EncodeDateTime(2019, 4, 30), "平成31"},
        {"ggee'年'", EncodeDateTime(1989, 1, 7), "昭和64年"},
        {"g e", EncodeDateTime(1926, 12, 25), "昭 1"},
        {"yy/mm/dd y", march5, "06/03/05 06"},
        {"yyy ddd dddd", march5, "2006 日 日曜日"},
        {"mmm mmmm", march5, "3月 3月"},
        {"ddddd", march5, "2006/03/05"},
        {"dddddd", march5, "2006年3月5日"},
        // "m" straight after an hour is the minute.
        {"h:m:s", march5, "14:7:9"},
        {"hh:mm:ss.zzz", march5, "14:07:09.000"},
        {"h:nn am/pm", march5, "2:07 pm"},
        {"h:nn AM/PM", EncodeDateTime(2006, 3, 5, 0, 5), "12:05 AM"},
        {"ampm h a/p", march5, "午後 2 p"},
        {"t tt", march5, "14:07 14:07:09"},
        {"c", EncodeDateTime(2006, 3, 5), "2006/03/05"},
        {"'d' \"m\" d", march5, "d m 5"},
        // An unclosed quote runs to the end.
        {"d'yyyy", march5, "5yyyy"},
    };
    // Streaming the pattern labels any failing row.
    for (const auto& c : cases)
        EXPECT_EQ(FormatDate(QString::fromUtf8(c.pattern), c.date), QString::fromUtf8(c.expected))
            << c.pattern;
}

// Only the month-name macros are defined; any other macro, an unclosed one or an empty one raises
// EMacroString, and each row checks the exact message.
TEST(FormatDate, MacrosOtherThanTheMonthNamesRaise) {
    const struct {
        const char* pattern;
        const char* message;
    } cases[] = {
        {"$(Foo)", "未定義のFooマクロが使用されています"},
        {"年$(", "年$(の3文字目から始まるマクロが閉じていません"},
        {"$()", "$()の2文字目から始まるマクロが間違っています"},
    };
    for (const auto& c : cases) {
        try {
            FormatDate(QString::fromUtf8(c.pattern), 0);
            // Reached only when FormatDate returns; an exception of another type would escape the
            // loop and fail the test.
            ADD_FAILURE() << c.pattern;
        } catch (const EMacroString& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.message));
        }
    }
}

TEST_F(ProfileTextTest, ADateFieldRefusesABadPatternButLoadsOneFromAStream) {
    TLODate date;
    date.Font().SetName(QStringLiteral("Fake"));
    date.SetDate(EncodeDateTime(2006, 3, 5));
    date.SetFormat(QStringLiteral("yyyy/m/d"));
    EXPECT_EQ(date.Text().Items(), QStringList{QStringLiteral("2006/3/5")});
    // A rejected pattern leaves the previous one in place, as the next line checks.
    EXPECT_THROW(date.SetFormat(QStringLiteral("$(Foo)")), EMacroString);
    EXPECT_EQ(date.Format(), QStringLiteral("yyyy/m/d"));
    date.SetUpdateFlag(TDateUpdateFlag::dufPrint);

    // Writing the read-back object must give the same bytes, so a round trip neither loses nor
    // adds anything.
    const QByteArray bytes = test::ComponentBytes(date);
    auto back = ReadBack(bytes);
    auto* read = dynamic_cast<TLODate*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Text().Items(), QStringList{QStringLiteral("2006/3/5")});
    EXPECT_EQ(read->Date(), date.Date());
    EXPECT_EQ(read->UpdateFlag(), TDateUpdateFlag::dufPrint);
    EXPECT_EQ(test::ComponentBytes(*read), bytes);

    // A file holding a pattern that cannot be shown still loads, with its stored lines.
    QByteArray damaged = bytes;
    // Both strings are eight characters, so the replacement keeps the length byte and the stream's
    // size unchanged.
    damaged.replace(Str("yyyy/m/d"), Str("$(Foo)xx"));
    auto loaded = ReadBack(damaged);
    auto* kept = dynamic_cast<TLODate*>(loaded.get());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Format(), QStringLiteral("$(Foo)xx"));
    EXPECT_EQ(kept->Text().Items(), QStringList{QStringLiteral("2006/3/5")});
    // With a pattern that cannot be formatted, a new date leaves the loaded lines as they were
    // instead of raising.
    kept->SetDate(EncodeDateTime(2007, 1, 1));
    EXPECT_EQ(kept->Text().Items(), QStringList{QStringLiteral("2006/3/5")});

    // A pattern with a line break gives two lines.
    date.SetFormat(QStringLiteral("yyyy\r\nm/d"));
    EXPECT_EQ(date.Text().Count(), 2);
}

TEST_F(ProfileTextTest, OlderBoundTextsAreRenumberedIntoTheNewerLayout) {
    const struct {
        int group, fieldNo, expected;
    } cases[] = {
        {1, 1, 2},  // 氏名
        {0, 1, 2},  // group 0 counts as the first
        {1, 2, 4},  // ローマ字
        {2, 1, 6},  // 郵便番号
        {6, 1, 52}, // 自由項目1
        {9, 1, 52}, // a group past the last is clamped
        {-3, 3, 5}, // ニックネーム
        {4, 0, 0},  // not bound
    };
    // Streaming group and field number labels any failing row.
    for (const auto& c : cases)
        EXPECT_EQ(RenumberedFieldNo(c.group, c.fieldNo), c.expected) << c.group << "," << c.fieldNo;
}

TEST_F(ProfileTextTest, UpgradingAnOlderBoundTextKeepsThePrefixOnlyBeforeOneLine) {
    TLOTextMeishiV2 old;
    old.Font().SetName(QStringLiteral("Fake"));
    old.SetRect({10, 20, 300, 120});
    old.SetOldFieldType(2);
    old.SetFieldNo(4);
    old.SetAddedText(QStringLiteral("TEL "));
    TStringList one;
    one.SetItems({QStringLiteral("03-1234")});
    old.SetText(one);
    old.SetShadow(3);
    // The upgrade comes from the V2 object's capability; Upgrade only makes the new object, and
    // Assign from the old one then copies its settings, so both steps are needed.
    auto* upgrade = old.Capability<IDOUpgrade>();
    ASSERT_NE(upgrade, nullptr);
    std::unique_ptr<TLabelObject> next = upgrade->Upgrade();
    next->Assign(&old);
    auto* v3 = dynamic_cast<TLOTextMeishiV3*>(next.get());
    ASSERT_NE(v3, nullptr);
    EXPECT_EQ(v3->AddedText(), QStringLiteral("TEL "));
    EXPECT_EQ(v3->BaseText(), QStringLiteral("03-1234"));
    EXPECT_EQ(v3->Text().Items(), QStringList{QStringLiteral("TEL 03-1234")});
    EXPECT_EQ(v3->FieldNo(), 9); // TEL of the private Japanese group
    EXPECT_EQ(v3->FieldType(), TFieldType::ftProduct);
    EXPECT_EQ(v3->Shadow(), 3);
    EXPECT_EQ(v3->FrameRect().Left, 10);

    TStringList two;
    two.SetItems({QStringLiteral("一行目"), QStringLiteral("二行目")});
    old.SetText(two);
    // The same capability builds a second object; with two lines the prefix is dropped and the
    // lines are taken as they are, as the next checks show.
    auto again = upgrade->Upgrade();
    again->Assign(&old);
    auto* lines = dynamic_cast<TLOTextMeishiV3*>(again.get());
    ASSERT_NE(lines, nullptr);
    EXPECT_TRUE(lines->AddedText().isEmpty());
    EXPECT_EQ(lines->Text().Items(), two.Items());
}

TEST_F(ProfileTextTest, ApplyingAProfileFillsBoundTextsAndPhotosInsideGroups) {
    TProfileInfo2 profile;
    profile.Clear();
    // Values 2 and 8 are read by the objects bound to field numbers 3 and 9 below, as the expected
    // texts show.
    profile.SetValue(2, QStringLiteral("山田 太郎"));
    profile.SetValue(8, QStringLiteral("03-1234"));
    // A 5 by 5, 24-bit picture becomes the profile's face; the photo object inside the group must
    // report that width after merging.
    TDIB dib(5, 5, 24);
    auto bitmap = std::make_unique<TSafetyBitmap>();
    bitmap->SetDIB(std::move(dib));
    TPictureEx face;
    face.SetGraphic(std::move(bitmap));
    profile.SetFace(face);

    TOwnedDOList card;
    // Give takes ownership and returns a reference to the object, kept here to check it after
    // merging.
    auto& name = static_cast<TLOTextMeishiV3&>(card.Give(std::make_unique<TLOTextMeishiV3>()));
    name.SetFieldNo(3);
    // This text has no field number, so merging leaves its base text as set.
    auto& plain = static_cast<TLOTextMeishiV3&>(card.Give(std::make_unique<TLOTextMeishiV3>()));
    plain.SetBaseText(QStringLiteral("固定"));
    auto& damaged = static_cast<TLOTextMeishiV3&>(card.Give(std::make_unique<TLOTextMeishiV3>()));
    // Field number 57 is not one that merging fills, so its base text must stay.
    damaged.SetFieldNo(57);
    damaged.SetBaseText(QStringLiteral("そのまま"));
    auto group = std::make_unique<TDOGroup>();
    // Members belong to the group that owns them.
    auto& telRef = *new TLOTextMeishiV3(group.get());
    telRef.SetFieldNo(9);
    telRef.SetAddedText(QStringLiteral("TEL "));
    auto& photoRef = *new TLOProfilePhoto(group.get());
    // The group is moved into the card after its members are made; the references stay valid
    // because the members are separate heap objects owned by the group.
    card.Give(std::move(group));

    // Without the stamping flag, merging must leave each object's profile GUID alone.
    const TGUID before = name.ProfileGuid();
    ApplyProfile(card.View(), profile);
    EXPECT_EQ(name.Text().Items(), QStringList{QStringLiteral("山田 太郎")});
    EXPECT_EQ(telRef.Text().Items(), QStringList{QStringLiteral("TEL 03-1234")});
    EXPECT_EQ(plain.BaseText(), QStringLiteral("固定"));
    EXPECT_EQ(damaged.BaseText(), QStringLiteral("そのまま"));
    EXPECT_EQ(photoRef.ImageData().Picture().Width(), 5);
    EXPECT_EQ(name.ProfileGuid(), before);

    // Stamping gives every object that remembers a profile the profile's GUID.
    profile.SetValue(2, QString());
    // With the last argument true, merging also writes the profile's GUID; the emptied value 2
    // leaves the bound name with no lines, and even the unbound plain text takes the GUID.
    ApplyProfile(card.View(), profile, nullptr, true);
    EXPECT_EQ(name.Text().Count(), 0);
    EXPECT_EQ(name.ProfileGuid(), profile.Guid());
    EXPECT_EQ(plain.ProfileGuid(), profile.Guid());
    EXPECT_EQ(photoRef.ProfileGuid(), profile.Guid());
}

} // namespace
} // namespace vellum
