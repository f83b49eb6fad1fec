/*
 * Exercises THistoryManager with the frame fixture. Adding a path keeps a newest-first list,
 * capped at a limit, that is mirrored as numbered Item values under a registry key whose macro the
 * frame expands. Menu captions shorten long paths in the middle while the entry itself stays
 * whole, and a fresh manager with the same key reads the stored list back. Each test sets the key
 * before Add, because adding without one raises EListError.
 */
#include "FrameFixture.h"

#include "appframe/HistoryManager.h"
#include "base/Exceptions.h"
#include "platform/RegistryStore.h"

using namespace vellum;
using vellum::test::FrameTest;

namespace {
// Builds a distinct path with non-ASCII characters for each number, so order and storage can be
// checked by index; for example, Doc(3) ends in 名刺3.xv4.
QString Doc(int i) { return QStringLiteral("/home/user/名刺%1.xv4").arg(i); }
} // namespace

TEST_F(FrameTest, RecentListKeepsTheNewestTenInOrder) {
    THistoryManager h;
    h.SetRegistryKey(QStringLiteral("$(OpenFileHistory)"));
    // Eleven adds into the default list of ten push out Doc(1), the oldest, leaving Doc(11) down
    // to Doc(2).
    for (int i = 1; i <= 11; ++i) h.Add(Doc(i));
    QStringList expected;
    for (int i = 11; i >= 2; --i) expected << Doc(i);
    EXPECT_EQ(h.Load(), expected);
    h.Add(Doc(5)); // an entry already there moves to the top
    EXPECT_EQ(h.Items().first(), Doc(5));
    // Moving an entry that is already there neither grows the list nor duplicates the entry.
    EXPECT_EQ(h.Items().size(), 10);
    EXPECT_EQ(h.Items().count(Doc(5)), 1);

    // The macro expands to this full key. The top entry is stored as Item0, and exactly ten values
    // remain, so the pushed-out entry leaves no value behind.
    const QString key = QStringLiteral("Software\\Quillwork\\Vellum\\4.0\\Settings\\OpenFileHistory");
    EXPECT_EQ(FFrame->Registry().ReadString(key, QStringLiteral("Item0")), Doc(5));
    EXPECT_EQ(FFrame->Registry().ValueNames(key).size(), 10);
}

TEST_F(FrameTest, LongMenuEntriesLoseTheirMiddleAndKeepTheName) {
    THistoryManager h;
    h.SetRegistryKey(QStringLiteral("$(OpenFileHistory)"));
    h.SetUseAccelerator(true);
    // Eight repeats of a long folder name make the path far longer than kMenuCaptionLength, and
    // the ampersand in the file name must be doubled so it is not taken as an accelerator.
    const QString deep = QStringLiteral("/home/user/") + QStringLiteral("とても長いフォルダ名/").repeated(8) +
                         QStringLiteral("取引先&名刺.xv4");
    h.Add(deep);
    h.Add(Doc(1));
    const QStringList captions = h.MenuCaptions();
    // With accelerators on, each caption starts with &N and a space, where N is its position; the
    // newest entry is position 0.
    EXPECT_EQ(captions[0], QStringLiteral("&0 ") + Doc(1));
    EXPECT_EQ(captions[1].size(), 3 + THistoryManager::kMenuCaptionLength + 1); // "&1 ", one escaped "&"
    EXPECT_TRUE(captions[1].startsWith(QStringLiteral("&1 /home/user/"))) << captions[1].toStdString();
    EXPECT_TRUE(captions[1].contains(QChar(0x2026)));
    EXPECT_TRUE(captions[1].endsWith(QStringLiteral("/取引先&&名刺.xv4"))) << captions[1].toStdString();
    EXPECT_EQ(h.Items()[1], deep); // the entry itself stays whole
}

TEST_F(FrameTest, LongListsLoadInItemNumberOrder) {
    THistoryManager h;
    h.SetRegistryKey(QStringLiteral("$(UsedPaperHistory)"));
    // A limit above ten keeps all fifteen entries, so value names reach Item10 and beyond; loading
    // must follow the item number, since by text order Item10 would sort before Item2.
    h.SetLimit(20);
    for (int i = 1; i <= 15; ++i) h.Add(Doc(i));
    THistoryManager fresh; // what the next start reads
    fresh.SetRegistryKey(QStringLiteral("$(UsedPaperHistory)"));
    fresh.SetLimit(20);
    const QStringList items = fresh.Load();
    ASSERT_EQ(items.size(), 15);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(items[i], Doc(15 - i)) << i;
}

TEST_F(FrameTest, RecentListWithoutAKeyRaises) {
    THistoryManager h;
    try {
        h.Add(QStringLiteral("x"));
        // Reached only if Add returns without throwing.
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("History用のキーがセットされていません"));
    }
}

TEST_F(FrameTest, ComponentMacrosAreExpandedInOwnedComponents) {
    TComponent form;
    auto* recent = new THistoryManager(&form);
    recent->SetRegistryKey(QStringLiteral("$(OpenFileHistory)"));
    // An unterminated macro, which expansion must leave as it is while the well-formed key beside
    // it is expanded.
    recent->SetClearHistoryCaption(QStringLiteral("$(AppName"));
    // Expansion reaches the manager through the form that owns it; the manager itself is never
    // passed in.
    FFrame->ExpandComponentMacros(&form);
    EXPECT_EQ(recent->RegistryKey(),
              QStringLiteral("Software\\Quillwork\\Vellum\\4.0\\Settings\\OpenFileHistory"));
    EXPECT_EQ(recent->ClearHistoryCaption(), QStringLiteral("$(AppName")); // malformed: kept as it was
}
