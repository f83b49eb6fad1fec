/*
 * The label editor's main window. It owns the document session, the profile database, the printer
 * settings and the file dialogs, and a stacked widget switches between the card layout view and
 * the sheet view. Commands are QActions created once and looked up by object name. Each triggered
 * command runs through one wrapper that passes exceptions to the app frame and then calls
 * UpdateCommands, which copies the document's state into checked actions, the sheet, card and zoom
 * boxes and the title. The session calls back when the document is replaced or changed, and edits
 * in the card view are committed to the document before any command that reads or replaces it.
 */
#include "ui/shell/MainWindow.h"

#include "appframe/AppFrame.h"
#include "appframe/HistoryManager.h"
#include "appgui/ActionIcons.h"
#include "appgui/HistoryMenu.h"
#include "appgui/RecentlyUsed.h"
#include "appgui/WindowPlacement.h"
#include "base/Format.h"
#include "base/StringList.h"
#include "commands/CardImage.h"
#include "commands/DocumentDump.h"
#include "commands/DocumentSession.h"
#include "commands/FileDialogs.h"
#include "commands/PrintCommand.h"
#include "commands/PrintShopCommand.h"
#include "commands/ProfileCommands.h"
#include "commands/ProfileDBFile.h"
#include "commands/TemplateFit.h"
#include "core/DOList.h"
#include "document/LabelData.h"
#include "document/TemplateList.h"
#include "editing/ActionList.h"
#include "editing/DrawSite.h"
#include "editing/GhostList.h"
#include "editing/LayoutMetrics.h"
#include "galleries/LabelDataBrowser.h"
#include "galleries/Template2Form.h"
#include "galleries/TemplateBrowser.h"
#include "galleries/TemplateThumbs.h"
#include "imagepacks/ImageCacheStorage.h"
#include "objects/ApplyProfile.h"
#include "paper/ExMeishiInfo.h"
#include "paper/ExPaperInfo.h"
#include "paper/PaperInfo.h"
#include "paper/PapersV2.h"
#include "print/PaperPrintSetting.h"
#include "profile/ProfileDB2.h"
#include "ui/editor/CardView.h"
#include "ui/editor/DrawSiteView.h"
#include "ui/editor/LayoutForm.h"
#include "ui/paper/PaperSelectForm.h"
#include "ui/paper/URLEditForm.h"
#include "ui/paper/UpdatePaperForm.h"
#include "ui/print/PrintDialogs.h"
#include "ui/print/QtPrinterSystem.h"
#include "ui/profile/ProfileDialogs.h"
#include "ui/profile/ProfilePlaceholders.h"
#include "ui/sheet/SheetCanvas.h"
#include "ui/sheet/SheetForm.h"
#include "ui/shell/AboutForm.h"
#include "ui/shell/EnvironmentForm.h"
#include "ui/widgets/HintSwitch.h"
#include "ui/widgets/QtFileDialogs.h"
#include "ui/widgets/TextControlCommands.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <iterator>

namespace vellum {

namespace {

// Entries come in pairs separated by '|'. ExportImage maps filter index 2 to JPEG, 3 to PNG and
// any other index to bitmap, so the order here must match.
const QString kImageFilter = QStringLiteral(
    "ビットマップ (*.bmp)|*.bmp|JPEG イメージファイル (*.jpg)|*.jpg|PNG イメージファイル (*.png)|*.png");
const QString kExportFailed = QStringLiteral("名刺イメージの出力に失敗しました");
// 0: 自動, the zoom that fits the window.
constexpr int kZooms[] = {25, 50, 75, 100, 150, 200, 400, 0};
// Sheet 0 is the front side. SelectPaper always works from it.
constexpr int kFrontSheet = 0;

// Special commands are shown only when the frame's EnableSpecialMenu setting is true. With no
// frame they stay hidden.
bool SpecialMenu() {
    TAppFrame* frame = AppFrame();
    return frame && frame->ReadBool(QStringLiteral("EnableSpecialMenu"), false);
}

} // namespace

TfrmMain::TfrmMain(TPapers* catalogue, IFileDialogs* dialogs, QWidget* parent)
    : QMainWindow(parent), FDialogs(dialogs) {
    setObjectName(QStringLiteral("frmMain"));
    // With no dialogs supplied, the window creates Qt ones and owns them, and FDialogs then points
    // into FOwnDialogs.
    if (!FDialogs) {
        FOwnDialogs = std::make_unique<TQtFileDialogs>(this);
        FDialogs = FOwnDialogs.get();
    }
    // Opened for the window's whole life; a failure leaves its commands disabled.
    FProfileDB = std::make_unique<TProfileDB2>();
    FProfileDB->SetFileName(ProfileDBFileName());
    FProfileDB->TryOpen();
    FSession = std::make_unique<TDocumentSession>(catalogue, FDialogs);
    // The session gets the database only if it opened.
    if (FProfileDB->Active()) FSession->SetProfileDB(FProfileDB.get());
    FProfileDialogs = std::make_unique<TProfileDialogs>(this, *FDialogs);
    FProfileCommands =
        std::make_unique<TProfileCommands>(*FDialogs, *FProfileDialogs, *FProfileDB, *FSession);
    FSession->OnCommitEdits = [this] { CommitEdits(); };
    // Unsaved card-view edits count as changes only while the card view is the one shown.
    FSession->OnViewModified = [this] { return !SheetShown() && FCardView->Modified(); };
    FSession->OnDocumentReplaced = [this] { DocumentReplaced(); };
    FSession->OnDocumentChanged = [this] { DocumentChanged(); };
    const auto* papers = dynamic_cast<const TPapersV2*>(catalogue);
    // A catalogue of any other type yields default print settings.
    FPrinterSetting = std::make_unique<TPaperPrintSetting>(papers ? TPaperPrintSetting::FromCatalogue(*papers)
                                                                  : TPaperPrintSetting());
    FPrinterSystem = &QtPrinterSystem();
    // Printers come and go while the program is in the background.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // The printer list is followed again each time the program becomes active.
        if (state == Qt::ApplicationActive)
            FollowSystemPrinters(*FSession, *FPrinterSetting, *FPrinterSystem);
    });
    // The desktop's own recent list too, so file choosers and shells offer the document.
    FSession->OnRemembered = [](const QString& fileName) {
        // Each file the session remembers is also added to the desktop's recent list, with its
        // detected MIME type.
        RecentlyUsed::Add({fileName, QMimeDatabase().mimeTypeForFile(fileName).name(),
                           QStringLiteral("vellum4"), QStringLiteral("vellum4 %u"),
                           QDateTime::currentDateTimeUtc()});
    };

    FStack = new QStackedWidget(this);
    FLayout = new TfrmLayout(FStack);
    FCardView = &FLayout->CardView();
    // A lambda, so the layout always reads the session's current document, even after the document
    // has been replaced.
    FLayout->DocumentSource = [this] { return &FSession->Document(); };
    FLayout->ProfileDBSource = [this] { return FProfileDB->Active() ? FProfileDB.get() : nullptr; };
    FLayout->OnZoom = [this](int zoom) { SetViewZoom(zoom); };
    // The window's own file dialog: Japanese throughout, its columns sized.
    FLayout->AskImageFile = [this] {
        TFileDialogRequest request;
        request.Title = QStringLiteral("イメージファイル");
        request.Filter =
            QStringLiteral("イメージファイル (*.bmp;*.jpg;*.jpeg;*.png)|*.bmp;*.jpg;*.jpeg;*.png");
        const TFileDialogAnswer answer = FDialogs->OpenFile(request);
        return answer.Accepted ? answer.FileName : QString();
    };
    FLayout->OnManageProfiles = [this] {
        const bool chosen = FProfileCommands->ManageProfiles();
        // A chosen profile can change what the card shows, so the view is reloaded.
        if (chosen) ReloadView();
        return chosen;
    };
    FSheetView = new TfrmSheet(*FSession, FStack);
    FStack->addWidget(FLayout);
    FStack->addWidget(FSheetView);
    FCardView->OnZoomStep = [this](int direction) { StepZoom(direction); };
    // Keeps the title's unsaved mark in step with the session after each card edit.
    FCardView->OnEdited = [this] { setWindowModified(FSession->IsModified()); };
    FSheetView->OnZoomStep = [this](int direction) { StepZoom(direction); };
    setCentralWidget(FStack);
    FSheetView->OnCardSelected = [this](int card) { SelectCard(card); };
    FSheetView->OnCardOpened = [this](int card) {
        SelectCard(card);
        ShowLayout();
    };
    // Whenever the sheet view changes the document's sheets, the sheet box, the command states and
    // the printer paper are brought up to date.
    FSheetView->OnSheetsChanged = [this] {
        FillSheetBox();
        UpdateCommands();
        // Each sheet carries its own paper.
        ApplyPaperToPrinter();
    };
    FSheetView->OnZoomChanged = [this] { UpdateCommands(); };
    // The sheet view finds the window's actions by their object names.
    FSheetView->CommandSource = [this](const QString& name) { return Action(name); };

    RegisterProgramCursors();
    FTextCommands = new TTextControlCommands(this);
    // Actions must exist before the side panel, menus and toolbar are built, because those look
    // them up by name and Action() returns null for a name not yet created.
    CreateActions();
    FLayout->CreateSidePanel([this](const QString& name) { return Action(name); });
    FLayout->OnSwitchSide = [this](int sheet) { SwitchSheet(sheet); };
    CreateMenus();
    CreateToolBar();
    // Runs after CreateMenus because it needs FSaveCompressItem.
    ApplySpecialMenu();
    setAcceptDrops(true);
    statusBar();
    if (TAppFrame* frame = AppFrame())
        THintSwitch::Apply(frame->ReadBool(QStringLiteral("DefaultShowHint"), true));
    // Loads the starting document into the views and controls, just as happens after an open.
    DocumentReplaced();
}

TfrmMain::~TfrmMain() {
    // The view outlives the session it reports to.
    FCardView->OnEdited = nullptr;
}

// Looks up actions among the window's children by object name. A misspelt name gives null.
QAction* TfrmMain::Action(const QString& name) const { return findChild<QAction*>(name); }

bool TfrmMain::SheetShown() const { return FStack->currentWidget() == FSheetView; }

void TfrmMain::InsertObject(const QString& kind) {
    // Objects go onto the card in the card view, where the user clicks.
    if (SheetShown()) ShowLayout();
    FLayout->ArmPlacement(kind);
}

QAction* TfrmMain::AddAction(const char* name, const QString& caption, const QKeySequence& shortcut) {
    // The caption is expanded, so $(AppName) becomes the program's name.
    auto* action = new QAction(Expand(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    DecorateAction(*action);
    return action;
}

void TfrmMain::CreateActions() {
    // Every command runs through this wrapper. An exception is passed to the frame instead of
    // reaching Qt's event loop, and UpdateCommands runs afterwards whether the body threw or not.
    const auto on = [this](QAction* action, auto&& body) {
        connect(action, &QAction::triggered, this, [this, body] {
            try {
                body();
            } catch (const std::exception& e) {
                if (TAppFrame* frame = AppFrame()) frame->HandleException(e);
            }
            UpdateCommands();
        });
    };
    on(AddAction("actNew", QStringLiteral("新規作成(&N)..."), QKeySequence(Qt::CTRL | Qt::Key_N)),
       [this] { NewWithPaperChoice(); });
    on(AddAction("actOpen", QStringLiteral("開く(&O)..."), QKeySequence(Qt::CTRL | Qt::Key_O)),
       [this] { FSession->Open(); });
    on(AddAction("actSave", QStringLiteral("保存(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S)),
       [this] { FSession->Save(); });
    on(AddAction("actSaveAs", QStringLiteral("名前を付けて保存(&A)...")), [this] { FSession->SaveAs(); });
    on(AddAction("actSaveCompress", QStringLiteral("圧縮して保存")), [this] { FSession->SaveCompressed(); });
    on(AddAction("actTemplate", QStringLiteral("名刺テンプレートの呼び出し(&T)...")),
       [this] { LoadTemplate(); });
    on(AddAction("actSelectPaper", QStringLiteral("用紙選択(&L)...")), [this] { SelectPaper(); });
    on(AddAction("actEnvironment", QStringLiteral("環境設定(&E)...")), [this] { Environment(); });
    on(AddAction("actPrinterSetup", QStringLiteral("プリンタ設定(&R)...")),
       [this] { RunPrinterSettingCommand(*this, *FSession, *FPrinterSetting, *FPrinterSystem); });
    on(AddAction("actPrint", QStringLiteral("印刷(&P)..."), QKeySequence(Qt::CTRL | Qt::Key_P)), [this] {
        // Printing reads the document, so the edits waiting in the card view are committed first.
        CommitEdits();
        RunPrintCommand(*this, *FSession, *FPrinterSystem, *FDialogs, *FPrinterSetting);
    });
    on(AddAction("actExit", QStringLiteral("$(AppName)の終了(&X)")), [this] { close(); });
    on(AddAction("actInsertJAN", QStringLiteral("JANコード(&J)...")),
       [this] { InsertObject(QStringLiteral("TLOJANCode")); });
    on(AddAction("actInsertQR", QStringLiteral("QRコード(&Q)...")),
       [this] { InsertObject(QStringLiteral("TLOQRCode")); });
    on(AddAction("actInsertText", QStringLiteral("テキスト(&T)...")),
       [this] { InsertObject(QStringLiteral("TLOText")); });
    on(AddAction("actInsertField", QStringLiteral("差込項目(&F)...")),
       [this] { InsertObject(QStringLiteral("TLOField")); });
    on(AddAction("actInsertDate", QStringLiteral("日付・時間(&D)...")),
       [this] { InsertObject(QStringLiteral("TLODate")); });
    on(AddAction("actHelp", QStringLiteral("$(AppName)の使い方(&C)")), [this] { ShowGuide(); });
    on(AddAction("actAbout", QStringLiteral("バージョン情報(&A)...")), [this] { About(); });
    on(AddAction("actComponentViewer", QStringLiteral("Component Viewer")), [this] { ComponentViewer(); });
    QAction* sheet = AddAction("actSheet", QStringLiteral("ラベルシート表示(&S)"));
    QAction* layout = AddAction("actLayout", QStringLiteral("ラベル表示(&L)"));
    sheet->setCheckable(true);
    layout->setCheckable(true);
    auto* views = new QActionGroup(this);
    views->addAction(sheet);
    // An exclusive group: checking one view action unchecks the other, and UpdateCommands sets
    // them from the view that is shown.
    views->addAction(layout);
    on(sheet, [this] { ShowSheet(); });
    on(layout, [this] { ShowLayout(); });
    on(AddAction("actExport", QStringLiteral("名刺イメージの出力(&H)...")), [this] { ExportImage(); });
    on(AddAction("actPrintShopPdf", QStringLiteral("印刷所入稿用PDF(&D)...")), [this] {
        CommitEdits();
        ExportPrintShopPdfCommand(*FSession, *FDialogs);
    });
    QAction* zoomIn = AddAction("actZoomIn", QStringLiteral("拡大(&I)"), QKeySequence::ZoomIn);
    // Ctrl+= also zooms in, alongside the platform's standard ZoomIn keys.
    zoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    on(zoomIn, [this] { StepZoom(1); });
    on(AddAction("actZoomOut", QStringLiteral("縮小(&O)"), QKeySequence::ZoomOut), [this] { StepZoom(-1); });
    QAction* advanced = AddAction("actAdvancedPaper", QStringLiteral("用紙選択機能の拡張"));
    advanced->setCheckable(true);
    // The flag is passed to the paper chooser each time it opens.
    on(advanced, [this, advanced] { FAdvancedPaper = advanced->isChecked(); });
    on(AddAction("actUpdatePaper", QStringLiteral("用紙情報の自動更新(&U)...")), [this] { UpdatePaper(); });
    on(AddAction("actAdvancedURL", QStringLiteral("アップデートURLの変更")), [this] { EditUpdateUrl(); });
    on(AddAction("actImportCSV", QStringLiteral("プロフィールデータの入力(&V)...")), [this] {
        CommitEdits();
        FProfileCommands->ImportCSV();
        // The import can change profile data, so the view is reloaded.
        ReloadView();
    });
    on(AddAction("actExportCSV", QStringLiteral("プロフィールデータの出力(&P)...")),
       [this] { FProfileCommands->ExportCSV(); });
    on(AddAction("actImportVCard", QStringLiteral("vCardの入力(&I)...")), [this] {
        CommitEdits();
        FProfileCommands->ImportVCard();
        ReloadView();
    });
    on(AddAction("actExportVCard", QStringLiteral("vCardの出力(&O)...")),
       [this] { FProfileCommands->ExportVCard(); });
    // Created with no caption and no handler, then disabled at the end of this method; it still
    // exists so Action() can find it by name.
    AddAction("actPaperInfoToPrinter", QString());
    on(AddAction("actSaveProfileFile", QStringLiteral("プロフィールファイルの保存(&F)...")),
       [this] { FProfileCommands->SaveProfileFile(); });
    on(AddAction("actProfileManager", QStringLiteral("プロフィール情報の登録(&R)...")), [this] {
        CommitEdits();
        if (FProfileCommands->ManageProfiles()) ReloadView();
    });
    for (const char* name : {"actImportCSV", "actExportCSV", "actImportVCard", "actExportVCard",
                             "actSaveProfileFile", "actProfileManager"})
        Action(QString::fromLatin1(name))->setEnabled(FProfileDB->Active());

    FOrientation = new QActionGroup(this);
    // Each pair of checkable actions forms an exclusive group, and UpdateCommands checks the one
    // that matches the paper.
    for (const auto& [name, caption, value] : {std::tuple{"actPaperLandscapeTrue", "横長", true},
                                               std::tuple{"actPaperLandscapeFalse", "縦長", false}}) {
        QAction* a = AddAction(name, QString::fromUtf8(caption));
        a->setCheckable(true);
        FOrientation->addAction(a);
        // A plain bool copy is what the handler captures.
        const bool landscape = value;
        on(a, [this, landscape] { ChangeOrientation(landscape); });
    }
    FDesign = new QActionGroup(this);
    for (const auto& [name, caption, value] : {std::tuple{"actPaperSeparatelyDesignTrue", "個別", true},
                                               std::tuple{"actPaperSeparatelyDesignFalse", "全て", false}}) {
        QAction* a = AddAction(name, QString::fromUtf8(caption));
        a->setCheckable(true);
        FDesign->addAction(a);
        const bool separately = value;
        on(a, [this, separately] { ChangeDesign(separately); });
    }
    // Commands whose subsystems come later stay visible but disabled.
    for (const char* later : {"actPaperInfoToPrinter"}) Action(QString::fromLatin1(later))->setEnabled(false);
}

void TfrmMain::CreateMenus() {
    QMenuBar* bar = menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("ファイル(&F)"));
    file->addAction(Action(QStringLiteral("actNew")));
    file->addAction(Action(QStringLiteral("actOpen")));
    FRecentMenu = file->addMenu(QStringLiteral("最近使ったファイル(&D)"));
    QAction* placeholder = FRecentMenu->addAction(QString());
    // Recent files fill the submenu at the placeholder's place; a click opens that file and
    // refreshes the commands.
    FRecentEntries = std::make_unique<THistoryMenu>(FSession->RecentFiles(), FRecentMenu, placeholder);
    FSession->RecentFiles().OnMenuClick = [this](THistoryManager*, const QString& item) {
        FSession->Open(item);
        UpdateCommands();
    };
    file->addSeparator();
    file->addAction(Action(QStringLiteral("actSave")));
    file->addAction(Action(QStringLiteral("actSaveAs")));
    FSaveCompressItem = file->addAction(QStringLiteral("名前を付けて圧縮保存(&C)..."));
    // The menu item forwards to the hidden action. ApplySpecialMenu therefore hides both of them
    // separately.
    connect(FSaveCompressItem, &QAction::triggered, Action(QStringLiteral("actSaveCompress")),
            &QAction::trigger);
    QAction* exportItem = file->addAction(QStringLiteral("他形式保存(&H)..."));
    connect(exportItem, &QAction::triggered, Action(QStringLiteral("actExport")), &QAction::trigger);
    file->addAction(Action(QStringLiteral("actPrintShopPdf")));
    file->addSeparator();
    file->addAction(Action(QStringLiteral("actTemplate")));
    QMenu* profile = file->addMenu(QStringLiteral("プロフィールデータ(&M)"));
    for (const auto& [caption, target] : {std::pair{"プロフィール情報の登録(&R)...", "actProfileManager"},
                                          std::pair{"CSV形式で入力(&V)...", "actImportCSV"},
                                          std::pair{"バックアップ(&B)...", "actSaveProfileFile"},
                                          std::pair{"CSV形式で出力(&P)...", "actExportCSV"},
                                          std::pair{"vCard形式で入力(&I)...", "actImportVCard"},
                                          std::pair{"vCard形式で出力(&O)...", "actExportVCard"}}) {
        QAction* item = profile->addAction(QString::fromUtf8(caption));
        QAction* command = Action(QString::fromLatin1(target));
        // The enabled state is copied once, at creation. Later changes to the command are not
        // mirrored here.
        item->setEnabled(command->isEnabled());
        connect(item, &QAction::triggered, command, &QAction::trigger);
    }
    file->addSeparator();
    file->addAction(Action(QStringLiteral("actPrinterSetup")));
    file->addAction(Action(QStringLiteral("actPrint")));
    file->addSeparator();
    file->addAction(Action(QStringLiteral("actExit")));

    QMenu* edit = bar->addMenu(QStringLiteral("編集(&E)"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    // Filled once now; aboutToShow fills it again each time the menu opens.
    FillEditMenu(edit);
    // The captions name the step that undo and redo would take.
    connect(edit, &QMenu::aboutToShow, this, [this, edit] { FillEditMenu(edit); });

    QMenu* view = bar->addMenu(QStringLiteral("表示(&V)"));
    view->addAction(Action(QStringLiteral("actLayout")));
    view->addAction(Action(QStringLiteral("actSheet")));
    view->addSeparator();
    view->addAction(FSheetView->Action(QStringLiteral("actFront")));
    view->addAction(FSheetView->Action(QStringLiteral("actBack")));
    view->addSeparator();
    view->addAction(Action(QStringLiteral("actZoomIn")));
    view->addAction(Action(QStringLiteral("actZoomOut")));
    FLayout->AddZoomCommands(*view);

    QMenu* insert = bar->addMenu(QStringLiteral("挿入(&I)"));
    insert->setObjectName(QStringLiteral("mnuInsert"));
    // The editor's commands, each kind once (actInsert… are their older names).
    FLayout->AddInsertCommands(*insert);
    FLayout->CreateLayoutMenu(*bar);

    QMenu* paper = bar->addMenu(QStringLiteral("用紙(&P)"));
    paper->addAction(Action(QStringLiteral("actSelectPaper")));
    paper->addSeparator();
    QMenu* orientation = paper->addMenu(QStringLiteral("用紙の方向(&D)"));
    orientation->addActions(FOrientation->actions());
    QMenu* design = paper->addMenu(QStringLiteral("デザイン(&G)"));
    design->addActions(FDesign->actions());
    paper->addSeparator();
    paper->addAction(Action(QStringLiteral("actUpdatePaper")));
    paper->addAction(Action(QStringLiteral("actAdvancedPaper")));
    paper->addAction(Action(QStringLiteral("actAdvancedURL")));

    QMenu* tools = bar->addMenu(QStringLiteral("ツール(&T)"));
    tools->addAction(Action(QStringLiteral("actEnvironment")));
    tools->addAction(Action(QStringLiteral("actComponentViewer")));

    QMenu* help = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    help->addAction(Action(QStringLiteral("actHelp")));
    help->addAction(Action(QStringLiteral("actAbout")));
}

void TfrmMain::FillEditMenu(QMenu* edit) {
    // Rebuilt from scratch each time, because the focused widget and the shown view decide which
    // commands belong.
    edit->clear();
    std::vector<QAction*> actions;
    // A focused text box takes precedence over both views.
    if (QWidget* box = TextControlOf(QApplication::focusWidget())) {
        // The commands serve the box the user is typing in.
        FTextCommands->SetTarget(box);
        for (const char* name : {"txtUndo", "txtRedo", "", "txtCut", "txtCopy", "txtPaste", "txtClear"})
            actions.push_back(*name ? FTextCommands->Action(name) : nullptr);
    } else if (SheetShown()) {
        FSheetView->UpdateActions();
        actions = FSheetView->EditMenuActions();
    } else {
        FCardView->UpdateEditActions();
        for (const char* name : {"dsaUndo", "dsaRedo", "", "dsaCut", "dsaCopy", "dsaPaste", "dsaClear", "",
                                 "dsaSelectAll", "", "dsaBringToFront", "dsaSendToBack"})
            actions.push_back(*name ? FCardView->EditAction(QString::fromLatin1(name)) : nullptr);
    }
    for (QAction* action : actions) {
        if (action)
            edit->addAction(action);
        else
            edit->addSeparator();
    }
}

void TfrmMain::CreateToolBar() {
    QToolBar* tools = addToolBar(QStringLiteral("標準"));
    tools->setObjectName(QStringLiteral("tbStandard"));
    tools->setMovable(false);
    for (const char* name : {"actNew", "actOpen", "actSave"})
        tools->addAction(Action(QString::fromLatin1(name)));
    tools->addSeparator();
    tools->addAction(Action(QStringLiteral("actLayout")));
    tools->addAction(Action(QStringLiteral("actSheet")));
    tools->addSeparator();
    for (const char* name : {"actPaperLandscapeFalse", "actPaperLandscapeTrue",
                             "actPaperSeparatelyDesignFalse", "actPaperSeparatelyDesignTrue"})
        tools->addAction(Action(QString::fromLatin1(name)));
    tools->addSeparator();
    FSheetBox = new QComboBox(tools);
    FSheetBox->setObjectName(QStringLiteral("cbSheet"));
    tools->addWidget(FSheetBox);
    // activated fires only for the user's choices, so setCurrentIndex in UpdateCommands does not
    // switch sheets again.
    connect(FSheetBox, &QComboBox::activated, this, [this](int index) { SwitchSheet(index); });
    tools->addWidget(new QLabel(QStringLiteral(" ラベル "), tools));
    FCardBox = new QSpinBox(tools);
    FCardBox->setObjectName(QStringLiteral("seCard"));
    tools->addWidget(FCardBox);
    connect(FCardBox, &QSpinBox::valueChanged, this, [this](int value) {
        // FUpdating stops setValue in UpdateCommands from selecting again. The box counts from 1
        // and cards from 0, so a value of 3 selects card 2.
        if (!FUpdating) SelectCard(value - 1);
    });
    tools->addWidget(new QLabel(QStringLiteral(" 表示倍率 "), tools));
    FZoomBox = new QComboBox(tools);
    FZoomBox->setObjectName(QStringLiteral("cbZoom"));
    // Each item's data holds its percentage, with 0 for automatic. Index 3 is 100%.
    for (int zoom : kZooms)
        FZoomBox->addItem(zoom ? QStringLiteral("%1%").arg(zoom) : QStringLiteral("自動"), zoom);
    FZoomBox->setCurrentIndex(3);
    tools->addWidget(FZoomBox);
    connect(FZoomBox, &QComboBox::activated, this,
            [this](int index) { SetViewZoom(FZoomBox->itemData(index).toInt()); });
    tools->addSeparator();
    tools->addActions(FOrientation->actions());
    tools->addSeparator();
    tools->addActions(FDesign->actions());
}

void TfrmMain::ApplySpecialMenu() {
    const bool special = SpecialMenu();
    // These commands, and the menu item that forwards to one of them, are hidden unless the
    // special menu is enabled.
    for (const char* name : {"actSaveCompress", "actAdvancedPaper", "actAdvancedURL", "actComponentViewer"})
        Action(QString::fromLatin1(name))->setVisible(special);
    FSaveCompressItem->setVisible(special);
}

// --- paper

bool TfrmMain::NewWithPaperChoice() {
    auto* catalogue = dynamic_cast<TPapersV2*>(FSession->Catalogue());
    // Without a V2 catalogue, or with an empty one, the plain New is used and no paper is chosen.
    if (!catalogue || catalogue->Count() == 0) return FSession->New();
    // Unsaved changes are asked about before the chooser opens. false means the user kept the
    // current document.
    if (!FSession->CheckModified()) return false;
    std::unique_ptr<TPaperInfo> start = FSession->DefaultPaper();
    TAppFrame* frame = AppFrame();
    // New papers start upright unless the DefaultLandScape setting says otherwise.
    start->SetLandscape(frame && frame->ReadBool(QStringLiteral("DefaultLandScape"), false));
    TfrmPaperSelect dialog(*catalogue, FAdvancedPaper, this);
    dialog.SetFileDialogs(FDialogs);
    dialog.Preselect(*start, frame && frame->ReadBool(QStringLiteral("DefaultDesign"), false));
    if (dialog.exec() != QDialog::Accepted) return false;
    std::unique_ptr<TPaperInfo> paper = dialog.Paper();
    TNewDocumentOptions options;
    options.PaperName = paper->PaperName();
    options.Landscape = paper->Landscape();
    options.SeparatelyDesign = dialog.SeparatelyDesign();
    FSession->NewDocument(options);
    // The card details (borderless, roll paper) came with the document.
    ApplyPaperToPrinter();
    ShowLayout();
    return true;
}

void TfrmMain::SelectPaper() {
    auto* catalogue = dynamic_cast<TPapersV2*>(FSession->Catalogue());
    if (!catalogue) return;
    CommitEdits();
    TLabelData& d = FSession->Document();
    // The chooser works on the front sheet; the back follows it.
    const int shown = d.CurrentSheet();
    if (shown != kFrontSheet) d.SwitchSheet(kFrontSheet);
    // Runs on every way out, including cancel and exceptions. It returns to the sheet shown
    // before, if that sheet still exists, and refreshes the views.
    const auto back = qScopeGuard([&] {
        if (d.CurrentSheet() != shown && shown < d.SheetCount()) d.SwitchSheet(shown);
        DocumentChanged();
    });
    TfrmPaperSelect dialog(*catalogue, FAdvancedPaper, this);
    dialog.SetFileDialogs(FDialogs);
    if (const TPaperInfo* paper = d.Paper()) {
        dialog.Preselect(*paper, d.SeparatelyDesign());
        // With separate designs the chooser sees every card and whether it has objects; with one
        // shared design it sees a single card.
        dialog.SetDocument(d.SeparatelyDesign() ? paper->FaceCount() : 1,
                           [this](int card) { return FSession->CardHasObjects(card); });
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // A catalogue merged from the chooser may bring other printer rules.
    *FPrinterSetting = TPaperPrintSetting::FromCatalogue(*catalogue);
    if (!accepted) return;
    std::unique_ptr<TPaperInfo> paper = dialog.Paper();
    // Both sheets take the paper with its records; the back follows the front.
    FSession->SetFrontAndBackPaper(*paper, dialog.SeparatelyDesign());
    // Changing the paper counts as an unsaved change.
    d.SetModified(true);
    ApplyPaperToPrinter();
}

void TfrmMain::ApplyPaperToPrinter() {
    ApplyDocumentPaperToPrinter(*FSession, *FPrinterSetting, *FPrinterSystem);
}

void TfrmMain::LoadTemplate() {
    // Templates go onto the card in the card view.
    if (SheetShown()) ShowLayout();
    CommitEdits();
    TLabelData& d = FSession->Document();
    const TPaperInfo* paper = d.Paper();
    if (!paper) return;
    const int card = d.CurrentLabelNo();
    // The card's size with its origin at 0,0. It is a lambda because the paper can turn below, and
    // the size must then be taken again.
    const auto cardRect = [&d, card] {
        const TRect placed = d.Paper()->FacePlacedRect(card);
        return TRect{0, 0, placed.Width(), placed.Height()};
    };
    TfrmTemplate2 dialog(this);
    dialog.Open(paper->FacePurposeName(card), cardRect());
    TAppFrame* frame = AppFrame();
    if (!frame) return;
    // Neither a library index nor any thumbnail means there is nothing to offer.
    if (!dialog.Library().IndexFound() && dialog.Documents().Thumbs().count() == 0) {
        frame->ShowMessage(QStringLiteral("このラベル用のテンプレートはありません"));
        return;
    }
    // A card that already has objects is emptied by loading, so the user confirms first.
    if (FSession->CardHasObjects(card) &&
        !frame->Confirm(QStringLiteral(
            "このラベルのデータをすべて削除してからテンプレートを呼出します。\r\nよろしいですか？")))
        return;
    if (dialog.exec() != QDialog::Accepted) return;
    TOwnedDOList objects;
    TRect from;
    vellum::LoadTemplate(dialog.Chosen(), objects, from);
    TRect to = cardRect();
    // A square counts as wide. A 100 by 100 template matches a wide card and needs no turn.
    const auto wide = [](const TRect& r) { return r.Width() >= r.Height(); };
    if (wide(from) != wide(to)) {
        if (d.SeparatelyDesign()) {
            if (!frame->Confirm(
                    QStringLiteral("ラベルとテンプレートの方向が異なります。\r\n個別デザインの時はデータの"
                                   "位置関係が変わりますが、\r\nよろしいですか？")))
                return;
        } else {
            // The card is emptied first, so turning the paper has nothing to ask.
            d.ClearCard(card);
            FSession->SetLandscape(!d.Paper()->Landscape());
            // Turning the paper swaps the card's width and height, so the target rect is measured
            // again.
            to = cardRect();
        }
    }
    // Scales and moves the template's objects from the template's rect to the card's rect.
    FitObjects(objects, from, to);
    // The template's sample texts give way to the document's profile, once it has one.
    ApplyProfileToTemplate(objects, d.Profile(), &ScreenProfilePlaceholders());
    // The card is stored with the fitted objects, and the document is marked as modified.
    d.SaveCard(card, objects);
    d.SetModified(true);
    DocumentChanged();
}

// --- state shown

void TfrmMain::UpdateTitle() {
    // Qt shows the mark ("*") in place of [*] while the document has unsaved changes.
    setWindowTitle(FSession->Title() + QStringLiteral("[*]"));
    // The modified flag drives the [*] mark in the title.
    setWindowModified(FSession->IsModified());
}

void TfrmMain::UpdateCommands() {
    // FUpdating marks the control changes made below as programmatic, so the card box handler does
    // not act on them.
    FUpdating = true;
    TLabelData& d = FSession->Document();
    const TPaperInfo* paper = d.Paper();
    Action(QStringLiteral("actPaperLandscapeTrue"))->setChecked(paper && paper->Landscape());
    Action(QStringLiteral("actPaperLandscapeFalse"))->setChecked(paper && !paper->Landscape());
    Action(QStringLiteral("actPaperSeparatelyDesignTrue"))->setChecked(d.SeparatelyDesign());
    Action(QStringLiteral("actPaperSeparatelyDesignFalse"))->setChecked(!d.SeparatelyDesign());
    Action(QStringLiteral("actSheet"))->setChecked(SheetShown());
    Action(QStringLiteral("actLayout"))->setChecked(!SheetShown());
    FRecentMenu->setEnabled(!FSession->RecentFiles().Items().isEmpty());
    const int faces = paper ? paper->FaceCount() : 0;
    // The range is 1 to faces, or 0 to 0 with no paper. With 10 faces and current label 0, the box
    // shows 1.
    FCardBox->setRange(faces > 0 ? 1 : 0, std::max(faces, 0));
    FCardBox->setValue(d.CurrentLabelNo() + 1);
    // The card box is enabled only for separate designs with more than one card.
    FCardBox->setEnabled(d.SeparatelyDesign() && faces > 1);
    FSheetBox->setCurrentIndex(d.CurrentSheet());
    FLayout->ShowSide(d.CurrentSheet(), d.SheetCount() > 1);
    // findData gives -1 for a zoom not in kZooms, which leaves no item selected.
    FZoomBox->setCurrentIndex(FZoomBox->findData(SheetShown() ? FSheetView->Zoom() : FCardView->Zoom()));
    UpdateTitle();
    FUpdating = false;
}

void TfrmMain::DocumentReplaced() {
    TLabelData& d = FSession->Document();
    FillSheetBox();
    GhostList().Clear();
    // The sheet mode stored in the new document decides which view is shown.
    FStack->setCurrentWidget(d.SheetMode() ? static_cast<QWidget*>(FSheetView) : FLayout);
    ReloadView();
    UpdateCommands();
    ApplyPaperToPrinter();
}

void TfrmMain::FillSheetBox() {
    TLabelData& d = FSession->Document();
    FUpdating = true;
    FSheetBox->clear();
    TStringList names;
    try {
        d.GetSheetNames(names);
    } catch (const std::exception&) {
        // A sheet whose values cannot be read (opening has said so) goes by its number.
    }
    // The current sheet's name is taken from the document itself. Other sheets take theirs from
    // the list, or a number counted from 1 when the list is short.
    for (int i = 0; i < d.SheetCount(); ++i)
        FSheetBox->addItem(i == d.CurrentSheet() ? d.SheetName()
                           : names.Count() > i   ? names.Strings(i)
                                                 : QStringLiteral("シート %1").arg(i + 1));
    FUpdating = false;
}

void TfrmMain::DocumentChanged() {
    ReloadView();
    UpdateCommands();
}

void TfrmMain::ReloadView() {
    TLabelData& d = FSession->Document();
    if (SheetShown())
        FSheetView->ShowSheet();
    else
        FCardView->ShowCard(d, d.CurrentLabelNo());
}

void TfrmMain::CommitEdits() {
    if (!SheetShown()) FCardView->Commit(FSession->Document());
}

// --- commands

void TfrmMain::OpenOnStart(const QStringList& arguments) {
    // Opens the first argument only when it is an existing file and the open succeeds; otherwise a
    // new document is started.
    if (!arguments.isEmpty() && QFileInfo(arguments.front()).isFile() && FSession->Open(arguments.front())) {
        UpdateCommands();
        return;
    }
    FSession->NewDocument();
    UpdateCommands();
}

void TfrmMain::ShowLayout() {
    CommitEdits();
    GhostList().Clear();
    ActionList().Clear();
    FSession->Document().SetSheetMode(false);
    FStack->setCurrentWidget(FLayout);
    ReloadView();
    UpdateCommands();
}

void TfrmMain::ShowSheet() {
    CommitEdits();
    GhostList().Clear();
    ActionList().Clear();
    FSession->Document().SetSheetMode(true);
    FStack->setCurrentWidget(FSheetView);
    ReloadView();
    UpdateCommands();
    ApplyPaperToPrinter();
}

void TfrmMain::SwitchSheet(int sheet) {
    TLabelData& d = FSession->Document();
    if (sheet < 0 || sheet >= d.SheetCount() || sheet == d.CurrentSheet()) return;
    CommitEdits();
    // The card that faces this one on the other side, as the sheet view's tabs take it.
    const int32_t card = FSession->MappedCardNo(d.CurrentLabelNo());
    // Switching sheets is not an edit, so the modified flag from before the switch is put back
    // after SwitchSheet.
    const bool modified = d.Modified();
    d.SwitchSheet(sheet);
    const int faces = d.Paper() ? d.Paper()->FaceCount() : 0;
    // The card is clamped to the new sheet's cards. Card 7 on a sheet of 4 becomes 3, and no paper
    // gives 0.
    d.SetCurrentLabelNo(std::clamp(card, 0, std::max(0, faces - 1)));
    d.SetModified(modified);
    ReloadView();
    UpdateCommands();
    ApplyPaperToPrinter();
}

void TfrmMain::SelectCard(int card) {
    TLabelData& d = FSession->Document();
    const TPaperInfo* paper = d.Paper();
    // Out-of-range cards and the current card are ignored, so the card box and the views cannot
    // keep selecting each other.
    if (!paper || card < 0 || card >= paper->FaceCount() || card == d.CurrentLabelNo()) return;
    CommitEdits();
    d.SetCurrentLabelNo(card);
    // The sheet view only moves its marker, while the card view is loaded again with the new card.
    if (SheetShown())
        FSheetView->SetCurrentCard(card);
    else
        ReloadView();
    UpdateCommands();
}

void TfrmMain::ExportImage() {
    CommitEdits();
    TFileDialogRequest request;
    request.Title = QStringLiteral("名刺イメージの出力");
    request.Filter = kImageFilter;
    request.DefaultExt = QStringLiteral("bmp");
    request.DefaultExtFromFilter = true;
    // The screen's size stays the default; a print shop wants more pixels.
    request.OptionLabel = QStringLiteral("解像度(&R):");
    request.Options = {QStringLiteral("画面と同じ (96 dpi)"), QStringLiteral("300 dpi"),
                       QStringLiteral("600 dpi")};
    // The resolution chosen last time is offered again.
    request.Option = FExportResolution;
    const TFileDialogAnswer answer = FDialogs->SaveFile(request);
    if (!answer.Accepted || answer.FileName.isEmpty()) return;
    const TCardImageFormat format = answer.FilterIndex == 2   ? TCardImageFormat::cfJpeg
                                    : answer.FilterIndex == 3 ? TCardImageFormat::cfPng
                                                              : TCardImageFormat::cfBitmap;
    // Clamped into kExportResolutions, so an unexpected option index still picks a valid entry.
    FExportResolution = std::clamp(answer.Option, 0, int(std::size(kExportResolutions)) - 1);
    TLabelData& d = FSession->Document();
    try {
        ExportCardImage(d, d.CurrentLabelNo(), answer.FileName, format,
                        kExportResolutions[size_t(FExportResolution)]);
    } catch (const std::exception&) {
        // Any failure shows the same export-failed message instead of the exception's text.
        if (TAppFrame* frame = AppFrame()) frame->ShowMessage(kExportFailed);
    }
}

void TfrmMain::ChangeOrientation(bool landscape) {
    QAction* on = Action(QStringLiteral("actPaperLandscapeTrue"));
    QAction* off = Action(QStringLiteral("actPaperLandscapeFalse"));
    // Both orientation actions are disabled while the paper turns. The guard enables them again
    // even if SetLandscape throws.
    on->setEnabled(false);
    off->setEnabled(false);
    const auto enable = qScopeGuard([on, off] {
        on->setEnabled(true);
        off->setEnabled(true);
    });
    FSession->SetLandscape(landscape);
    ApplyPaperToPrinter();
}

void TfrmMain::SetViewZoom(int zoom) {
    if (SheetShown()) {
        FSheetView->SetZoom(zoom);
    } else {
        // Reloading rebuilds the card from the document, so pending edits are committed first.
        CommitEdits();
        FCardView->SetZoom(zoom);
        ReloadView();
    }
    UpdateCommands();
}

void TfrmMain::StepZoom(int direction) {
    const int now = SheetShown() ? FSheetView->EffectiveZoom() : FCardView->EffectiveZoom();
    // Steps from the zoom in effect, which also covers automatic zoom. When NextZoomStep returns
    // the same value, the zoom is already at an end and nothing changes.
    if (const int next = NextZoomStep(now, direction); next != now) SetViewZoom(next);
}

void TfrmMain::ChangeDesign(bool separately) { FSession->SetSeparatelyDesign(separately, SheetShown()); }

void TfrmMain::ShowSplash() { TfrmAbout::ShowSplash(this); }

void TfrmMain::About() { TfrmAbout::Execute(this); }

void TfrmMain::ShowGuide() {
    TAppFrame* frame = AppFrame();
    if (!frame) return;
    const QString shipped = frame->ShippedDataFolder();
    // Named as installed when the data folder itself is missing, so the message says what to look for.
    const QString guide =
        (shipped.isEmpty() ? frame->ProgramFolder() + QStringLiteral("../share/vellum4/") : shipped) +
        QStringLiteral("help/index.html");
    if (!QFileInfo(guide).isFile()) {
        frame->ShowMessage(
            Format(QStringLiteral("使い方のページ %s が見つかりません（プログラムのインストールが"
                                  "不完全です。インストールし直してください）"),
                   QDir::cleanPath(guide)));
        return;
    }
    // The message and the URL both use the cleaned path, without "../" parts.
    const QUrl url = QUrl::fromLocalFile(QDir::cleanPath(guide));
    // A caller-set OnOpenUrl replaces the desktop service. false from either one shows the
    // no-browser message.
    const bool opened = OnOpenUrl ? OnOpenUrl(url) : QDesktopServices::openUrl(url);
    if (!opened)
        frame->ShowMessage(Format(QStringLiteral("使い方のページ %s を開けません（ページを開くブラウザーが"
                                                 "設定されていません）"),
                                  QDir::cleanPath(guide)));
}

void TfrmMain::Environment() {
    TAppFrame* frame = AppFrame();
    if (!frame) return;
    TfrmEnvironment form(*frame, this);
    // Clearing the cache is offered only when a user image cache exists.
    if (UserImageCache()) form.SetOnClearCache([] { ResetUserImageCache(); });
    form.exec();
}

void TfrmMain::ComponentViewer() {
    CommitEdits();
    TLabelData& d = FSession->Document();
    // The working copy as it would be saved, without touching the user's file.
    QTemporaryDir dir;
    // The temporary folder and the file in it are removed when the function returns.
    const QString fileName = dir.filePath(QStringLiteral("view.xv4"));
    QString text;
    {
        // Saving to the temporary file may change the modified flag. The guard puts back the value
        // it had before.
        const auto keepModified = qScopeGuard([&d, modified = d.Modified()] { d.SetModified(modified); });
        d.Save(fileName);
        QTextStream out(&text);
        DumpDocumentFile(fileName, out);
    }
    QDialog viewer(this);
    viewer.setWindowTitle(QStringLiteral("Component Viewer"));
    auto* layout = new QVBoxLayout(&viewer);
    auto* edit = new QPlainTextEdit(text, &viewer);
    edit->setReadOnly(true);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &viewer);
    connect(buttons, &QDialogButtonBox::rejected, &viewer, &QDialog::reject);
    layout->addWidget(buttons);
    viewer.resize(800, 600);
    viewer.exec();
}

void TfrmMain::EditUpdateUrl() {
    TfrmURLEdit dialog(this);
    dialog.exec();
}

void TfrmMain::UpdatePaper() {
    auto* catalogue = dynamic_cast<TPapersV2*>(FSession->Catalogue());
    if (!catalogue) return;
    TfrmUpdatePaper dialog(*catalogue, FDialogs, this);
    dialog.exec();
    // An update may bring other printer rules.
    *FPrinterSetting = TPaperPrintSetting::FromCatalogue(*catalogue);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // If the user cancels at the save prompt, the close is refused and the window stays open.
    if (!FSession->CheckModified()) {
        event->ignore();
        return;
    }
    // The window placement is saved only when the close goes ahead.
    if (TAppFrame* frame = AppFrame()) SaveWindowPlacement(*frame, this);
    QMainWindow::closeEvent(event);
}

bool TfrmMain::ForwardKey(QKeyEvent* event) {
    // The target is the canvas of the view that is shown: the sheet view's canvas or the card
    // view's widget.
    QWidget* view = SheetShown() ? static_cast<QWidget*>(&FSheetView->Canvas()) : FCardView->widget();
    // An unaccepted key travels back up to this window: forward only once.
    if (!view || view->hasFocus() || FForwardingKey) return false;
    FForwardingKey = true;
    // A copy is sent to the view, and its accepted flag decides whether this window still handles
    // the key itself.
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                   ushort(event->count()));
    QCoreApplication::sendEvent(view, &copy);
    FForwardingKey = false;
    return copy.isAccepted();
}

void TfrmMain::keyPressEvent(QKeyEvent* event) {
    if (!ForwardKey(event)) QMainWindow::keyPressEvent(event);
}

void TfrmMain::keyReleaseEvent(QKeyEvent* event) {
    if (!ForwardKey(event)) QMainWindow::keyReleaseEvent(event);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first URL is checked, and it must be a local file.
    if (!urls.isEmpty() && urls.front().isLocalFile()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.front().isLocalFile()) return;
    event->acceptProposedAction();
    // A picture dropped on the card view goes onto the card.
    const QString file = urls.front().toLocalFile();
    // On the card view an image file is inserted onto the card. On the sheet view, for other
    // files, or when insertion fails, the file is opened as a document.
    if (!SheetShown() && QMimeDatabase().mimeTypeForFile(file).name().startsWith(QStringLiteral("image/")) &&
        FLayout->InsertImageFile(file))
        return;
    FSession->Open(file);
    UpdateCommands();
}

} // namespace vellum
