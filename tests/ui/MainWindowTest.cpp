/*
 * Tests the main window end to end through the shared fixture: command captions and shortcuts,
 * help, zoom in both views, start-up, save prompts, stacking order, the sheet view and image
 * export, unreadable cards, dropped files, key routing, paper orientation, printers and the edit
 * menu. The fixture scripts the user's side: Answers holds the replies to questions,
 * Dialogs.Answers the file dialogs' results and Dialogs.Asked what was asked, and Shown collects
 * every message shown. Most tests call OpenOnStart before acting, since the card view has no site
 * until a document is open.
 */
#include "ui/shell/MainWindow.h"

#include "../support/DamagedCard.h"
#include "../support/FakePrinterSystem.h"
#include "../support/MainWindowFixture.h"
#include "commands/DocumentSession.h"
#include "commands/FileDialogs.h"
#include "core/DOList.h"
#include "core/DrawObject.h"
#include "document/LabelData.h"
#include "editing/DrawSite.h"
#include "objects/LORect.h"
#include "print/PrinterConfiguration.h"
#include "ui/editor/CardView.h"
#include "ui/editor/LayoutForm.h"
#include "ui/print/PrintPaperForm.h"
#include "ui/sheet/SheetForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWheelEvent>

#include <tuple>

namespace vellum::test {
namespace {

// The title as the window shows it: "*" marks unsaved changes.
QString ShownTitle(const QWidget& window) {
    // Qt replaces the "[*]" placeholder with "*" only while the window is marked modified; this
    // mirrors that, so titles can be compared as shown.
    return window.windowTitle().replace(QStringLiteral("[*]"),
                                        window.isWindowModified() ? QStringLiteral("*") : QString());
}

class MainWindowTest : public MainWindowFixture {
protected:
    // Draws a rectangle on the card view as the user would.
    void DrawRect(const TRect& r = {20, 20, 400, 300}) {
        // The view's site is null while no card is loaded, hence the assert.
        TDrawSite* site = Window->CardView().Site();
        ASSERT_NE(site, nullptr);
        auto* rect = new TLORect(site);
        rect->SetRect(r);
        site->PlaceObject(*rect);
    }
    // Loads the file into a separate document so the check sees what was written to disk, not the
    // window's in-memory state.
    int ObjectsOnFile(const QString& fileName, int card = 0) {
        TLabelData d;
        d.Load(fileName);
        TOwnedDOList objects;
        d.LoadCard(card, objects);
        return objects.Count();
    }
};

TEST_F(MainWindowTest, CommandsCarryTheirCaptionsAndShortcuts) {
    struct {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
    } commands[] = {
        {"actNew", "新規作成(&N)...", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"actOpen", "開く(&O)...", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"actSave", "保存(&S)", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"actSaveAs", "名前を付けて保存(&A)...", {}},
        {"actSaveCompress", "圧縮して保存", {}},
        {"actTemplate", "名刺テンプレートの呼び出し(&T)...", {}},
        {"actSelectPaper", "用紙選択(&L)...", {}},
        {"actEnvironment", "環境設定(&E)...", {}},
        {"actPrinterSetup", "プリンタ設定(&R)...", {}},
        {"actPrint", "印刷(&P)...", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"actExit", "Vellum4の終了(&X)", {}},
        {"actHelp", "Vellum4の使い方(&C)", {}},
        {"actAbout", "バージョン情報(&A)...", {}},
        {"actComponentViewer", "Component Viewer", {}},
        {"actSheet", "ラベルシート表示(&S)", {}},
        {"actLayout", "ラベル表示(&L)", {}},
        {"actExport", "名刺イメージの出力(&H)...", {}},
        {"actAdvancedPaper", "用紙選択機能の拡張", {}},
        {"actUpdatePaper", "用紙情報の自動更新(&U)...", {}},
        {"actAdvancedURL", "アップデートURLの変更", {}},
        {"actImportCSV", "プロフィールデータの入力(&V)...", {}},
        {"actExportCSV", "プロフィールデータの出力(&P)...", {}},
        {"actPaperLandscapeTrue", "横長", {}},
        {"actPaperLandscapeFalse", "縦長", {}},
        {"actPaperSeparatelyDesignTrue", "個別", {}},
        {"actPaperSeparatelyDesignFalse", "全て", {}},
        {"actSaveProfileFile", "プロフィールファイルの保存(&F)...", {}},
        {"actZoomIn", "拡大(&I)", QKeySequence::ZoomIn},
        {"actZoomOut", "縮小(&O)", QKeySequence::ZoomOut},
    };
    // Each command is looked up by object name; an empty expected shortcut requires the action to
    // have none.
    for (const auto& c : commands) {
        QAction* action = Window->Action(QString::fromLatin1(c.name));
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->text(), QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(action->shortcut(), c.shortcut) << c.name;
    }
    // Tooltips name the command without its accelerator or ellipsis.
    EXPECT_EQ(Window->Action(QStringLiteral("actSave"))->toolTip(), QStringLiteral("保存"));
    EXPECT_EQ(Window->Action(QStringLiteral("actOpen"))->toolTip(), QStringLiteral("開く"));
    // The hidden commands show only with the special menu.
    EXPECT_FALSE(Window->Action(QStringLiteral("actComponentViewer"))->isVisible());
    // The setting is read when a window is built, so a second window is made after writing it; the
    // fixture's window keeps the hidden commands hidden.
    FFrame->WriteBool(QStringLiteral("EnableSpecialMenu"), true);
    TfrmMain special(&Catalogue, &Dialogs);
    EXPECT_TRUE(special.Action(QStringLiteral("actComponentViewer"))->isVisible());
    EXPECT_TRUE(special.Action(QStringLiteral("actSaveCompress"))->isVisible());
}

// The zoom steps, 自動 fitting the view, Ctrl++ and Ctrl+wheel, in both views.
TEST_F(MainWindowTest, TheGuideOpensInTheBrowserOrSaysWhichFileIsMissing) {
    QList<QUrl> opened;
    // Replaces the browser launch; the callback records each URL and reports success, so an empty
    // list means no browser was asked to open anything.
    Window->OnOpenUrl = [&opened](const QUrl& url) {
        opened << url;
        return true;
    };
    // Tests run without an installed data folder: the user is told which file is missing.
    Window->Action(QStringLiteral("actHelp"))->trigger();
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_TRUE(Shown[0].Text.startsWith(QStringLiteral("使い方のページ "))) << Shown[0].Text.toStdString();
    EXPECT_TRUE(Shown[0].Text.contains(QStringLiteral("share/vellum4/help/index.html")));
}

TEST_F(MainWindowTest, ZoomStepsThroughTheListInBothViews) {
    Window->resize(900, 700);
    Window->show();
    Window->OpenOnStart({});
    QCoreApplication::processEvents();
    auto* zoom = Window->findChild<QComboBox*>(QStringLiteral("cbZoom"));
    ASSERT_NE(zoom, nullptr);
    QStringList items;
    for (int i = 0; i < zoom->count(); ++i) items << zoom->itemText(i);
    // Seven fixed levels, then the automatic fit as the last entry.
    EXPECT_EQ(items, (QStringList{"25%", "50%", "75%", "100%", "150%", "200%", "400%", "自動"}));

    TCardView& card = Window->CardView();
    const auto scale = [&card] { return card.Site()->Scaler().Scale(); };
    EXPECT_EQ(scale(), 100);
    Window->Action(QStringLiteral("actZoomIn"))->trigger();
    // Zooming in from 100% goes to the next level, 150; zooming out twice goes 150 → 100 → 75.
    EXPECT_EQ(scale(), 150);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("150%"));
    Window->Action(QStringLiteral("actZoomOut"))->trigger();
    Window->Action(QStringLiteral("actZoomOut"))->trigger();
    EXPECT_EQ(scale(), 75);
    // Picks the entry whose data is 0, the automatic one; Zoom() then reads 0 while
    // EffectiveZoom() gives the scale actually fitted.
    zoom->activated(zoom->findData(0));
    EXPECT_EQ(card.Zoom(), 0);
    EXPECT_EQ(card.EffectiveZoom(), scale());
    EXPECT_GE(scale(), 10);
    // Fitted: the whole card is inside the view.
    EXPECT_LE(card.widget()->width(), card.viewport()->width());
    EXPECT_LE(card.widget()->height(), card.viewport()->height());

    Window->ShowSheet();
    TfrmSheet& sheet = Window->SheetView();
    // The sheet view starts fitted, and the shared zoom box switches to show that view's zoom.
    EXPECT_EQ(sheet.Zoom(), 0);
    EXPECT_TRUE(zoom->isEnabled());
    EXPECT_EQ(zoom->currentText(), QStringLiteral("自動"));
    const int fitted = sheet.EffectiveZoom();
    // An upward wheel step of 120 with Ctrl held zooms the sheet in, and the box then shows the
    // new percentage instead of the automatic entry.
    QWheelEvent wheel(QPointF(20, 20), QPointF(20, 20), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&sheet, &wheel);
    EXPECT_GT(sheet.Zoom(), fitted);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("%1%").arg(sheet.Zoom()));
    // The card view keeps its own zoom.
    Window->ShowLayout();
    // The card view's automatic zoom chosen earlier survives the round trip through the sheet
    // view.
    EXPECT_EQ(card.Zoom(), 0);
}

TEST_F(MainWindowTest, StartsIntoANewDocumentOrTheNamedOne) {
    // A named file that does not exist starts a new, unmodified document without showing any
    // message.
    Window->OpenOnStart({Path(QStringLiteral("missing.xv4"))});
    EXPECT_EQ(ShownTitle(*Window), QStringLiteral("Vellum4 - 新規作成"));
    EXPECT_FALSE(Window->SheetShown());
    ASSERT_NE(Window->CardView().Site(), nullptr);
    // The card view shows the default paper's card: 910 x 550 units.
    EXPECT_EQ(Window->CardView().Site()->LogWidth(), 910);
    EXPECT_EQ(Window->CardView().Site()->LogHeight(), 550);
    EXPECT_TRUE(Shown.empty());
    auto* sheets = Window->findChild<QComboBox*>(QStringLiteral("cbSheet"));
    ASSERT_NE(sheets, nullptr);
    // A new document has two sheets, front and back.
    ASSERT_EQ(sheets->count(), 2);
    EXPECT_EQ(sheets->itemText(0), QStringLiteral("表面"));
    EXPECT_EQ(sheets->itemText(1), QStringLiteral("裏面"));
    EXPECT_FALSE(Window->Session().IsModified());

    const QString a = Path(QStringLiteral("a.xv4"));
    ASSERT_TRUE(Window->Session().SaveTo(a));
    // A second window opening the saved file at start-up shows the file name in its title.
    TfrmMain second(&Catalogue, &Dialogs);
    second.OpenOnStart({a});
    EXPECT_EQ(ShownTitle(second), QStringLiteral("Vellum4 - a.xv4"));
}

TEST_F(MainWindowTest, EditsOnTheCardViewAreSavedAndAskedFor) {
    Window->OpenOnStart({});
    const QString a = Path(QStringLiteral("a.xv4"));
    const QString b = Path(QStringLiteral("b.xv4"));
    // The file dialog reply is accepted, with the file name and filter index 1.
    Dialogs.Answers = {{true, a, 1}};
    Window->Action(QStringLiteral("actSaveAs"))->trigger();
    EXPECT_EQ(ShownTitle(*Window), QStringLiteral("Vellum4 - a.xv4"));
    // b starts as a copy of the still-empty a, so opening it later gives an empty card.
    ASSERT_TRUE(QFile::copy(a, b));
    DrawRect();
    EXPECT_TRUE(Window->Session().IsModified());
    // The title bar marks the edit as soon as it is made.
    QCoreApplication::processEvents();
    EXPECT_EQ(ShownTitle(*Window), QStringLiteral("Vellum4 - a.xv4*"));

    // Open another, Cancel: the drawing stays on the view, unsaved.
    Answers = {mrCancel};
    Dialogs.Answers = {{true, b, 1}};
    Window->Action(QStringLiteral("actOpen"))->trigger();
    EXPECT_EQ(ShownTitle(*Window), QStringLiteral("Vellum4 - a.xv4*"));
    EXPECT_TRUE(Window->Session().IsModified());
    EXPECT_EQ(Window->CardView().Site()->ObjectCount(), 1);
    EXPECT_EQ(ObjectsOnFile(a), 0);

    // Yes: saved first, then the other one opens.
    Answers = {mrYes};
    Dialogs.Answers = {{true, b, 1}};
    Window->Action(QStringLiteral("actOpen"))->trigger();
    EXPECT_EQ(ShownTitle(*Window), QStringLiteral("Vellum4 - b.xv4"));
    EXPECT_EQ(ObjectsOnFile(a), 1);
    EXPECT_EQ(Window->CardView().Site()->ObjectCount(), 0);
    EXPECT_FALSE(Window->Session().IsModified());

    // Closing a modified document: Cancel keeps the window.
    DrawRect();
    Answers = {mrCancel};
    // The close event is refused while the save question is cancelled, so the window stays open.
    QCloseEvent close;
    QCoreApplication::sendEvent(Window.get(), &close);
    EXPECT_FALSE(close.isAccepted());
}

TEST_F(MainWindowTest, TheCardViewKeepsTheStackingOrder) {
    Window->OpenOnStart({});
    TOwnedDOList card;
    // Three overlapping filled rectangles, left edges 10, 20 and 30, saved in that list order.
    for (int left : {10, 20, 30}) {
        TLORect& rect = card.Give(std::make_unique<TLORect>());
        rect.SetRect({left, 10, left + 100, 100});
        rect.SetFillInside(true);
    }
    Document().SaveCard(0, card);
    Window->ShowLayout();
    TDrawSite* site = Window->CardView().Site();
    ASSERT_EQ(site->ObjectCount(), 3);
    // A card is saved topmost first.
    EXPECT_EQ(dynamic_cast<TLORect&>(*site->ObjectAt({95, 50})).FrameRect().Left, 10);
    // Marking the site modified makes the save write the card back from the view, so the order
    // checked below is the view's, not the one stored earlier.
    site->SetModified(true);
    const QString a = Path(QStringLiteral("a.xv4"));
    ASSERT_TRUE(Window->Session().SaveTo(a));
    TLabelData saved;
    saved.Load(a);
    TOwnedDOList objects;
    saved.LoadCard(0, objects);
    ASSERT_EQ(objects.Count(), 3);
    // Read back in the stream's order, bottom first, as before the view.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dynamic_cast<TLORect&>(*objects.Items(i)).FrameRect().Left, 30 - 10 * i);
}

TEST_F(MainWindowTest, SheetViewIsRememberedAndExportWritesTheCard) {
    Window->OpenOnStart({});
    DrawRect({20, 20, 455, 275});
    Window->Action(QStringLiteral("actSheet"))->trigger();
    EXPECT_TRUE(Window->SheetShown());
    EXPECT_TRUE(Document().SheetMode());
    // Every card of an all-alike sheet shows the design: the view picks cards.
    Window->SheetView().OnCardSelected(3);
    EXPECT_EQ(Document().CurrentLabelNo(), 3);
    // VELLUM_UI_SHOTS=folder keeps a picture of the sheet view.
    if (const QString folder = qEnvironmentVariable("VELLUM_UI_SHOTS"); !folder.isEmpty()) {
        Window->resize(900, 700);
        Window->grab().save(folder + QStringLiteral("/sheetview.png"));
    }
    const QString a = Path(QStringLiteral("a.xv4"));
    ASSERT_TRUE(Window->Session().SaveTo(a));
    TfrmMain again(&Catalogue, &Dialogs);
    // Whether the sheet view was showing is stored in the file: a fresh window opening it shows
    // the sheet view again.
    ASSERT_TRUE(again.Session().Open(a));
    EXPECT_TRUE(again.SheetShown());

    // File type by the filter; the resolution chosen under the name (300 dpi: 1075 pixels wide).
    for (const auto& [name, index, option, width] :
         {std::tuple{"card.bmp", 1, 0, 344}, std::tuple{"card.jpg", 2, 0, 344},
          std::tuple{"card.png", 3, 1, 1075}}) {
        const QString file = Path(QString::fromLatin1(name));
        // The filter index picks the file type and the option picks the resolution. At option 0,
        // 344 pixels is 91 mm at 96 dpi, rounded.
        Dialogs.Answers = {{true, file, index, option}};
        again.Action(QStringLiteral("actExport"))->trigger();
        EXPECT_EQ(Dialogs.Asked.back().Filter,
                  QStringLiteral("ビットマップ (*.bmp)|*.bmp|JPEG イメージファイル (*.jpg)|*.jpg|PNG "
                                 "イメージファイル (*.png)|*.png"));
        // The export dialog offers three resolution options.
        EXPECT_EQ(Dialogs.Asked.back().Options.size(), 3);
        QImage image(file);
        ASSERT_FALSE(image.isNull()) << name;
        // 910 x 550 units of 0.1 mm at 100 % on the screen's resolution.
        EXPECT_GT(image.width(), image.height()) << name;
        EXPECT_EQ(image.width(), width) << name;
        // The rectangle's 1 mm black frame crosses the row 10 mm down near
        // its left edge, 2 mm in; the card is white beyond it.
        const int row = image.height() * 100 / 550;
        int darkest = 255;
        for (int x = 0; x < image.width() * 40 / 910; ++x)
            darkest = std::min(darkest, qGray(image.pixel(x, row)));
        EXPECT_LT(darkest, 80) << name;
        // 10 mm in lies inside the unfilled rectangle and must be light, as must a point 3 pixels
        // in from the bottom-right corner, outside the rectangle, which ends at 45.5 by 27.5 mm.
        EXPECT_GT(qGray(image.pixel(image.width() * 100 / 910, row)), 200) << name;
        EXPECT_GT(qGray(image.pixel(image.width() - 3, image.height() - 3)), 200) << name;
    }
}

// A card that cannot be read shows as such, never as an empty card, and the
// sheet view draws the others; leaving it writes nothing over its bytes.
TEST_F(MainWindowTest, AnUnreadableCardShowsAsUnreadable) {
    const QString good = Path(QStringLiteral("good.xv4"));
    const QString bad = Path(QStringLiteral("bad.xv4"));
    {
        // The good file is built by a separate session with two cards whose rectangles differ in
        // width by one unit, so the cards are not identical.
        TDocumentSession other(&Catalogue, nullptr);
        other.NewDocument({std::nullopt, false, true});
        for (int card = 0; card < 2; ++card) {
            TOwnedDOList objects;
            objects.Give(std::make_unique<TLORect>()).SetRect({10, 10, 300 + card, 200});
            other.Document().SaveCard(card, objects);
        }
        ASSERT_TRUE(other.SaveTo(good));
    }
    // Damages card 0 in a copy and returns that card's bytes, so the test can check later that
    // they survive unchanged.
    const QByteArray damaged = WriteWithDamagedCard(good, bad, 0);
    ASSERT_FALSE(damaged.isEmpty());
    Window->OpenOnStart({bad});
    ASSERT_EQ(Shown.size(), 1u);
    // Card numbers in the message and tooltip count from 1: card index 0 is "カード 1".
    EXPECT_TRUE(Shown[0].Text.contains(QStringLiteral("シート「表面」のカード 1 を読み込めません")));
    EXPECT_EQ(Window->Session().FileName(), bad);
    // The damaged card gets no site; the view shows a label with a picture and a tooltip naming
    // the card instead.
    EXPECT_EQ(Window->CardView().Site(), nullptr);
    auto* unreadable = Window->CardView().findChild<QLabel*>(QStringLiteral("lblUnreadable"));
    ASSERT_NE(unreadable, nullptr);
    EXPECT_FALSE(unreadable->pixmap().isNull());
    EXPECT_TRUE(unreadable->toolTip().contains(QStringLiteral("カード 1")));

    Window->ShowSheet();
    // Index 1 is the readable second card; its one rectangle loads normally.
    Window->SelectCard(1);
    Window->ShowLayout();
    ASSERT_NE(Window->CardView().Site(), nullptr);
    EXPECT_EQ(Window->CardView().Site()->ObjectCount(), 1);
    // Saving rewrites the document, yet card 0's stream must still hold exactly the damaged bytes
    // read earlier.
    ASSERT_TRUE(Window->Session().Save());
    TLabelData saved;
    saved.Load(bad);
    EXPECT_EQ(saved.CardStream(0, false, false)->ReadAll(), damaged);
}

TEST_F(MainWindowTest, ADroppedFileOpens) {
    Window->OpenOnStart({});
    const QString a = Path(QStringLiteral("dropped.xv4"));
    {
        TDocumentSession other(&Catalogue, nullptr);
        other.NewDocument();
        ASSERT_TRUE(other.SaveTo(a));
    }
    // The file travels as a local file URL, as a file manager sends it; the drag must be accepted
    // on entry before the drop opens it.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(a)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Window.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Window.get(), &drop);
    EXPECT_EQ(ShownTitle(*Window), QStringLiteral("Vellum4 - dropped.xv4"));
}

TEST_F(MainWindowTest, KeysReachTheHostedViewOnce) {
    Window->OpenOnStart({});
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    // Sent once in each view; the test passes simply by returning.
    QCoreApplication::sendEvent(Window.get(), &press); // must come back, not loop
    Window->ShowSheet();
    QCoreApplication::sendEvent(Window.get(), &press);
    SUCCEED();
}

TEST_F(MainWindowTest, OrientationAndDesignCommandsFollowTheDocument) {
    Window->OpenOnStart({});
    QAction* landscape = Window->Action(QStringLiteral("actPaperLandscapeTrue"));
    QAction* separately = Window->Action(QStringLiteral("actPaperSeparatelyDesignTrue"));
    EXPECT_FALSE(landscape->isChecked());
    // Landscape turns the card: its logical width becomes 550, the former height.
    landscape->trigger();
    EXPECT_TRUE(Document().Paper()->Landscape());
    EXPECT_TRUE(landscape->isChecked());
    EXPECT_TRUE(landscape->isEnabled());
    EXPECT_EQ(Window->CardView().Site()->LogWidth(), 550);
    // Switching to separate designs shows no message.
    separately->trigger();
    EXPECT_TRUE(Document().SeparatelyDesign());
    EXPECT_TRUE(separately->isChecked());
    EXPECT_TRUE(Shown.empty());
    // Both pairs stand on the toolbar with drawings of their own.
    auto* toolbar = Window->findChild<QToolBar*>(QStringLiteral("tbStandard"));
    ASSERT_NE(toolbar, nullptr);
    QStringList names;
    // Only the paper pair actions are collected, in toolbar order, and each must have an icon.
    for (QAction* action : toolbar->actions())
        if (action->objectName().startsWith(QStringLiteral("actPaper"))) {
            names << action->objectName();
            EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
        }
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("actPaperLandscapeTrue"), QStringLiteral("actPaperLandscapeFalse"),
                           QStringLiteral("actPaperSeparatelyDesignTrue"),
                           QStringLiteral("actPaperSeparatelyDesignFalse")}));
}

TEST_F(MainWindowTest, EveryPaperChangeReachesThePrinterAndAVanishedOneGivesWay) {
    TFakePrinterSystem printers;
    // Two fake printers; office is the default, and neither holds the card's paper list alone.
    printers.Printers[QStringLiteral("cards")] = {kA4, kCard};
    printers.Printers[QStringLiteral("office")] = {kA4, kLetter};
    printers.Default = QStringLiteral("office");
    CurrentPrinter() = {};
    // CurrentPrinter is shared state, reset before and after so other tests don't see these
    // printers.
    const auto reset = qScopeGuard([] { CurrentPrinter() = {}; });
    Window->SetPrinterSystem(printers);
    Window->OpenOnStart({});
    // With no printer chosen yet, start-up takes the system default and puts the document's A4
    // paper on it.
    EXPECT_EQ(CurrentPrinter().Name, QStringLiteral("office"));
    EXPECT_EQ(CurrentPrinter().DeviceMode.PaperSize, kA4.ID);
    Window->Action(QStringLiteral("actPaperLandscapeTrue"))->trigger();
    EXPECT_EQ(CurrentPrinter().DeviceMode.Orientation, dmorientLandscape);
    // Showing the sheet puts its paper on the printer again, whatever was set meanwhile.
    CurrentPrinter().DeviceMode.PaperSize = kLetter.ID;
    Window->ShowSheet();
    EXPECT_EQ(CurrentPrinter().DeviceMode.PaperSize, kA4.ID);
    Window->ShowLayout();

    // The user's printer goes away while the program is in the background.
    TPrinterConfiguration(printers, QStringLiteral("cards")).Apply();
    printers.Printers.erase(QStringLiteral("cards"));
    // Emitted by hand as the system would on return to the program; the check runs then, not on a
    // timer.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text,
              QStringLiteral(
                  "プリンタ「cards」が見つからないため、通常使うプリンタ「office」に切り替えました"));
    EXPECT_EQ(CurrentPrinter().Name, QStringLiteral("office"));
    // The fallback printer keeps the document's landscape orientation.
    EXPECT_EQ(CurrentPrinter().DeviceMode.Orientation, dmorientLandscape);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    // A second activation with the printer already switched shows no further message.
    EXPECT_EQ(Shown.size(), 1u);
}

TEST_F(MainWindowTest, ThePrintDialogOffersTheWindowsPrintersAndPrintsToTheFileAsked) {
    TFakePrinterSystem printers;
    printers.Printers[QStringLiteral("cards")] = {kA4, kCard};
    printers.Default = QStringLiteral("cards");
    CurrentPrinter() = {};
    const auto reset = qScopeGuard([] { CurrentPrinter() = {}; });
    Window->SetPrinterSystem(printers);
    Window->OpenOnStart({});
    DrawRect();
    const QString pdf = Path(QStringLiteral("sheet.pdf"));
    // Runs once cancelling and once printing to the PDF printer chosen in the dialog.
    for (const bool print : {false, true}) {
        SCOPED_TRACE(print);
        Dialogs.Answers = {{true, pdf, 1}};
        QStringList offered;
        QString chosen;
        // The zero-delay timer fires once the modal print dialog's own event loop is running, so
        // the dialog can be inspected and closed from inside it.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<TfrmPrintPaper*>(QApplication::activeModalWidget());
            if (!dialog) return;
            chosen = dialog->Printer();
            for (auto* box : dialog->findChildren<QComboBox*>())
                if (box->count() > 0 && box->itemText(0) == kPdfPrinterName) {
                    for (int i = 0; i < box->count(); ++i) offered << box->itemText(i);
                    box->setCurrentIndex(0);
                }
            if (print)
                dialog->accept();
            else
                dialog->reject();
        });
        Window->Action(QStringLiteral("actPrint"))->trigger();
        EXPECT_EQ(offered, (QStringList{kPdfPrinterName, QStringLiteral("cards")}));
        // The dialog opens on the current printer, cards, before the lambda changes it.
        EXPECT_EQ(chosen, QStringLiteral("cards"));
        EXPECT_EQ(QFileInfo(pdf).size() > 0, print);
        // Only the accepted print asks for the PDF file name and writes it; the cancelled round
        // asks nothing and writes no file.
        EXPECT_EQ(Dialogs.Asked.size(), print ? 1u : 0u);
    }
}

TEST_F(MainWindowTest, PrinterSetupUsesTheSystemsDialogWhenSet) {
    Window->OpenOnStart({});
    for (const bool system : {false, true}) {
        FFrame->WriteBool(QStringLiteral("UseSystemPrinterDialog"), system);
        QString opened;
        // The timer closes whichever modal dialog opens and records its object name.
        QTimer::singleShot(0, [&opened] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                opened = dialog->objectName();
                static_cast<QDialog*>(dialog)->reject();
            }
        });
        Window->Action(QStringLiteral("actPrinterSetup"))->trigger();
        // The setting decides which dialog opens: the program's own form when off, the system
        // dialog when on.
        EXPECT_EQ(opened, system ? QStringLiteral("dlgSystemPrinter") : QStringLiteral("frmPrinterSetting"));
    }
}

TEST_F(MainWindowTest, TheSheetBoxAndTheEditorsSideButtonsTurnTheCardOverAsTheTabsDo) {
    Window->OpenOnStart({});
    TLabelData& d = Document();
    ASSERT_GE(d.SheetCount(), 2);
    // With separate designs on, the card box set to 3 selects card index 2.
    Window->Action(QStringLiteral("actPaperSeparatelyDesignTrue"))->trigger();
    Window->findChild<QSpinBox*>(QStringLiteral("seCard"))->setValue(3);
    ASSERT_EQ(d.CurrentLabelNo(), 2);
    // The card on the back that corresponds to front card 2, as the session maps it.
    const int behind = Window->Session().MappedCardNo(2);

    TfrmLayout& layout = Window->Layout();
    // The side button turns to the back sheet and its mapped card, and its action shows as
    // checked.
    layout.Action(QStringLiteral("actBackSide"))->trigger();
    EXPECT_EQ(d.CurrentSheet(), 1);
    EXPECT_EQ(d.CurrentLabelNo(), behind);
    EXPECT_TRUE(layout.Action(QStringLiteral("actBackSide"))->isChecked());
    // Back to the front through the tool bar's box: the same card as before.
    auto* sheets = Window->findChild<QComboBox*>(QStringLiteral("cbSheet"));
    // Choosing the front in the sheet box returns to card 2 and checks the front side button.
    Q_EMIT sheets->activated(0);
    EXPECT_EQ(d.CurrentSheet(), 0);
    EXPECT_EQ(d.CurrentLabelNo(), 2);
    EXPECT_TRUE(layout.Action(QStringLiteral("actFrontSide"))->isChecked());
    // The side panel leads to the window's commands.
    for (const char* link : {"lnkProfileManager", "lnkTemplate", "lnkSheet", "lnkSelectPaper", "lnkPrint"})
        EXPECT_NE(layout.findChild<QAction*>(QString::fromLatin1(link)), nullptr) << link;
}

TEST_F(MainWindowTest, TheEditMenuServesTheEditBoxThatHasTheFocus) {
    Window->OpenOnStart({});
    Window->show();
    Window->activateWindow();
    // Waiting for activation makes focus changes take effect, which the edit menu depends on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    DrawRect();
    auto* size = Window->Layout().findChild<QComboBox*>(QStringLiteral("cbFontSize"));
    ASSERT_NE(size, nullptr);
    // Focus is on the editable font-size box, with "36" typed and selected, before the menu is
    // opened.
    size->setFocus();
    size->lineEdit()->setText(QStringLiteral("36"));
    size->lineEdit()->selectAll();
    QMenu* edit = Window->menuBar()->findChild<QMenu*>(QStringLiteral("mnuEdit"));
    // The edit menu rebuilds its commands when about to show: text box commands while an edit box
    // has focus, the card's commands otherwise.
    Q_EMIT edit->aboutToShow();
    const auto command = [edit](const char* name) {
        for (QAction* a : edit->actions())
            if (a->objectName() == QLatin1String(name)) return a;
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_NE(command("txtCopy"), nullptr);
    EXPECT_EQ(command("dsaCopy"), nullptr);
    EXPECT_TRUE(command("txtCut")->isEnabled());
    // Cut is enabled by the selected text; redo has nothing to redo in the box.
    EXPECT_FALSE(command("txtRedo")->isEnabled());
    // Cut empties the box and puts "36" on the clipboard without touching the card's rectangle.
    command("txtCut")->trigger();
    EXPECT_EQ(size->lineEdit()->text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("36"));
    // The card's objects were left alone.
    EXPECT_EQ(Window->CardView().Site()->ObjectCount(), 1);

    // Back on the card, the menu is the card's again.
    Window->CardView().widget()->setFocus();
    Q_EMIT edit->aboutToShow();
    EXPECT_NE(command("dsaCopy"), nullptr);
    EXPECT_EQ(command("txtCopy"), nullptr);
}

} // namespace
} // namespace vellum::test
