/*
 * Exercises the thumbnail browser against an image pack whose callbacks are plain lambdas: ten
 * images, four of them with names, each loaded as a blank bitmap. The tests cover caption cutting
 * and tool tips in the icon view, the background loader, and the cache limit that follows the
 * thumbnail size. They also cover a scoped switch that paints cells without the loader, and
 * selection by pack index together with sorting in the report view.
 */
#include "galleries/ImageBrowser.h"

#include "imaging/SafetyBitmap.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace vellum::test {
namespace {

// Pumps the event queue in slices of up to 10 ms until done() holds or 5 seconds pass. On timeout
// it returns silently and leaves the following expectations to report the failure.
void RunEventsUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Gives the picture a blank 24-bit bitmap of the given size, so loading costs next to nothing.
void Flat(TPictureEx& picture, int width, int height) {
    auto bitmap = std::make_unique<TSafetyBitmap>();
    bitmap->SetDIB(TDIB(width, height, 24));
    picture.SetGraphic(std::move(bitmap));
}

// Ten images; names for some, one much too long for a cell.
struct TPackFixture {
    TCustomImagePack Pack;
    QStringList Names = {QStringLiteral("b"), QString(), QStringLiteral("A"),
                         QStringLiteral("とても長い名前のイラストのファイルです.bmp")};
    TPackFixture() {
        Pack.OnGetCount = [](TCustomImagePack&, int& count) { count = 10; };
        // The lambda captures this, so the fixture must not be copied or moved once built. Indexes
        // past Names, 4 to 9, get an empty name.
        Pack.OnGetName = [this](int index) { return index < Names.size() ? Names[index] : QString(); };
        // Image i is 20 + i pixels wide, so the ten images differ in size.
        Pack.ThreadLoad = [](TPictureEx& picture, int index) { Flat(picture, 20 + index, 10); };
    }
};

TEST(ImageBrowser, CaptionsAreCutWithDotsAndTheTipShowsTheWholeName) {
    TPackFixture fixture;
    TfrmImageBrowser browser;
    browser.SetThumbnailSize(100);
    browser.SetPack(&fixture.Pack);
    QListWidget& view = browser.IconView();
    ASSERT_EQ(view.count(), 10);
    EXPECT_EQ(view.item(0)->text(), QStringLiteral("b"));
    // An empty name is shown as "No." followed by the 1-based index, so index 1 gives "No.2".
    EXPECT_EQ(view.item(1)->text(), QStringLiteral("No.2"));
    EXPECT_TRUE(view.item(0)->toolTip().isEmpty());
    const QString cut = view.item(3)->text();
    EXPECT_TRUE(cut.endsWith(QStringLiteral("...")));
    // The cut caption, dots included, must fit the 100-pixel thumbnail width. Only a cut caption
    // carries the full name as its tool tip.
    EXPECT_LE(QFontMetrics(view.font()).horizontalAdvance(cut), 100);
    EXPECT_EQ(view.item(3)->toolTip(), fixture.Names[3]);

    bool wasCut = false;
    EXPECT_EQ(TfrmImageBrowser::CutCaption(QStringLiteral("abc"), QFontMetrics(view.font()), 1000, &wasCut),
              QStringLiteral("abc"));
    EXPECT_FALSE(wasCut);
}

TEST(ImageBrowser, CellsComeFromTheLoaderAndTheSizeSetsTheCache) {
    TPackFixture fixture;
    TfrmImageBrowser browser;
    browser.resize(400, 300);
    browser.SetPack(&fixture.Pack);
    browser.show();
    // The loader runs only for a shown browser. Waiting until it is idle keeps it from filling
    // cells during the size changes below.
    RunEventsUntil([&] { return browser.HasCell(0) && !browser.Loading(); });
    EXPECT_TRUE(browser.HasCell(0));
    // Each pair gives a thumbnail size and the cache limit expected for it. Every size change also
    // discards the cells already made.
    const std::pair<int, int> limits[] = {{50, 1398}, {100, 349}, {150, 155}, {200, 87}};
    for (const auto& [size, cells] : limits) {
        browser.SetThumbnailSize(size);
        EXPECT_EQ(browser.ReadyCells(), 0);
        EXPECT_EQ(fixture.Pack.CacheLimit(), cells);
    }
    // Without the loader a painted cell is made at once.
    {
        // Multithreading is off only while this object lives; the check after the block shows it
        // is turned back on when the object is destroyed.
        TImageBrowserMultiThreadOff off(browser);
        EXPECT_FALSE(browser.MultiThread());
        // repaint() paints at once rather than queueing, so the cell must exist as soon as it
        // returns.
        browser.IconView().viewport()->repaint();
        EXPECT_TRUE(browser.HasCell(0));
    }
    EXPECT_TRUE(browser.MultiThread());
}

TEST(ImageBrowser, SelectionByIndexAndReportSorting) {
    TPackFixture fixture;
    TfrmImageBrowser browser;
    browser.SetPack(&fixture.Pack);
    int selections = 0;
    browser.OnSelect = [&] { ++selections; };
    browser.SelectIndex(2);
    EXPECT_EQ(browser.SelectedIndex(), 2);
    EXPECT_GT(selections, 0);
    browser.SelectIndex(-1);
    EXPECT_EQ(browser.SelectedIndex(), -1);

    browser.SetReportView(true);
    QTreeWidget& report = browser.Report();
    ASSERT_EQ(report.topLevelItemCount(), 10);
    EXPECT_EQ(report.headerItem()->text(1), QStringLiteral("サイズ"));
    // Filled by name ascending, without regard to case.
    EXPECT_EQ(report.topLevelItem(0)->text(0), QStringLiteral("A"));
    EXPECT_EQ(report.topLevelItem(1)->text(0), QStringLiteral("b"));
    // A click on the sorted column sorts down; the next one up again.
    report.header()->sectionClicked(0);
    EXPECT_EQ(report.topLevelItem(9)->text(0), QStringLiteral("A"));
    report.header()->sectionClicked(0);
    EXPECT_EQ(report.topLevelItem(0)->text(0), QStringLiteral("A"));
    // After the re-sort, SelectIndex still addresses pack index 2, not a report row.
    browser.SelectIndex(2);
    EXPECT_EQ(browser.SelectedIndex(), 2);
}

} // namespace
} // namespace vellum::test
