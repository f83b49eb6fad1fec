/*
 * The sheet view widget stacks a toolbar, a scrolling TSheetCanvas and a tab bar of sheets, and
 * owns QActions for undo and redo, the clipboard, sheet management, front and back sides, and
 * zoom. Each action handler runs a TSheetCommands call, reports any std::exception through the app
 * frame, then calls UpdateActions to refresh enabled states and captions. Commands that change the
 * sheets go through SheetCommand, which shows the sheet again and fires OnSheetsChanged whether or
 * not the command threw; ShowSheet also clears the undo history. A change to one card comes back
 * through FCommands->OnCardChanged, which drops that card's cached picture on the canvas.
 */
#include "ui/sheet/SheetForm.h"

#include "appframe/AppFrame.h"
#include "appgui/ActionIcons.h"
#include "commands/DocumentSession.h"
#include "commands/SheetCommands.h"
#include "document/LabelData.h"
#include "editing/ActionList.h"
#include "editing/ClipboardNotify.h"
#include "editing/GhostList.h"
#include "editing/StandardEditDSA.h"
#include "paper/PaperInfo.h"
#include "ui/sheet/SheetCanvas.h"
#include "ui/sheet/SheetNameForm.h"
#include "ui/sheet/SheetPosForm.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QScrollArea>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <exception>

namespace vellum {

namespace {

// The zoom percentages offered; each becomes a checkable action such as "act25", and an automatic
// (fit) entry with the value 0 follows them.
constexpr int kZooms[] = {25, 50, 75, 100, 150, 200, 400};
// Indices of the front and back sheets in the document.
constexpr int kFrontSheet = 0;
constexpr int kBackSheet = 1;

// A failed command is reported, as the main window's are.
void Report(const std::exception& error) {
    // With no frame, the error goes unreported.
    if (TAppFrame* frame = AppFrame()) frame->HandleException(error);
}

} // namespace

TfrmSheet::TfrmSheet(TDocumentSession& session, QWidget* parent)
    : QWidget(parent), FSession(session), FCommands(std::make_unique<TSheetCommands>(session)) {
    setObjectName(QStringLiteral("frmSheet"));
    // The action list is shared; it starts empty and without repeat whenever this view is created.
    ActionList().Clear();
    ActionList().SetAllowRepeat(false);
    FCommands->OnCardChanged = [this](int card) { CardChanged(card); };
    // These are the default dialogs; tests can assign other functions.
    AskCopyPosition = [this](const QStringList& names) { return TfrmSheetPos::AskCopyPosition(names, this); };
    AskMovePosition = [this](const QStringList& names, int current) {
        return TfrmSheetPos::AskMovePosition(names, current, this);
    };
    AskSheetName = [this](const QString& name) {
        TfrmSheetName form(
            name, [this](const QString& n) { return FCommands->CheckSheetName(n); }, this);
        return form.exec() == QDialog::Accepted ? form.SheetName() : QString();
    };

    FCanvas = new TSheetCanvas;
    FScroll = new QScrollArea(this);
    FScroll->setObjectName(QStringLiteral("sbSheet"));
    // The canvas fills the viewport, and the minimum size set by its SetZoom is what makes the
    // area scroll.
    FScroll->setWidgetResizable(true);
    FScroll->setAlignment(Qt::AlignCenter);
    FScroll->setWidget(FCanvas);
    FTabs = new QTabBar(this);
    FTabs->setObjectName(QStringLiteral("tabSheets"));
    FTabs->setShape(QTabBar::RoundedSouth);
    FTabs->setExpanding(false);
    connect(FTabs, &QTabBar::currentChanged, this, [this](int index) {
        // FFilling mutes the currentChanged signals that FillTabs causes as it removes tabs, adds
        // them and sets the index, so rebuilding the tabs never switches sides.
        if (!FFilling && index >= 0) SwitchSide(index);
    });

    CreateActions();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateToolBar());
    layout->addWidget(FScroll, 1);
    layout->addWidget(FTabs);

    FCanvas->OnCardPressed = [this](int card) {
        if (OnCardSelected) OnCardSelected(card);
        UpdateActions();
    };
    FCanvas->OnCardOpened = [this](int card) {
        if (OnCardOpened) OnCardOpened(card);
    };
    FCanvas->OnCardDropped = [this](int source, int target, bool move) {
        try {
            // A failed drop is reported; the actions are refreshed either way.
            FCommands->DropCard(source, target, move);
        } catch (const std::exception& error) {
            Report(error);
        }
        UpdateActions();
    };
    FCanvas->OnZoomStep = [this](int direction) {
        if (OnZoomStep) OnZoomStep(direction);
    };
    FCanvas->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FCanvas, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        FillContextMenu(menu, at);
        // FillContextMenu runs before exec because it changes the current card and the enabled
        // states the menu shows.
        menu.exec(FCanvas->mapToGlobal(at));
    });
    FClipboard = new TClipboardNotify(this);
    // A clipboard change can change whether Paste is possible.
    FClipboard->OnChange = [this](TClipboardNotify*) { UpdateActions(); };
}

TfrmSheet::~TfrmSheet() {
    // The steps name cards of a document the view no longer shows.
    ActionList().Clear();
}

QAction* TfrmSheet::AddAction(const char* name, const QString& caption, const QKeySequence& shortcut) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    // Shortcuts fire only while the focus is in this view or its children, so Ctrl+C and the
    // others do not clash with other views' actions.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    DecorateAction(*action);
    addAction(action);
    return action;
}

void TfrmSheet::CreateActions() {
    // Wraps every action body the same way: run it, report a std::exception, refresh the actions.
    const auto on = [this](QAction* action, auto&& body) {
        connect(action, &QAction::triggered, this, [this, body] {
            try {
                body();
            } catch (const std::exception& error) {
                Report(error);
            }
            UpdateActions();
        });
    };
    on(AddAction("actUndo", QStringLiteral("取り消し(&U)"), QKeySequence(Qt::CTRL | Qt::Key_Z)),
       [] { ActionList().Undo(); });
    on(AddAction("actRedo", QStringLiteral("やり直し(&R)"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)),
       [] { ActionList().Redo(); });
    on(AddAction("actCut", QStringLiteral("切り取り(&T)"), QKeySequence(Qt::CTRL | Qt::Key_X)),
       [this] { FCommands->Cut(); });
    on(AddAction("actCopy", QStringLiteral("コピー(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C)),
       [this] { FCommands->Copy(); });
    on(AddAction("actPaste", QStringLiteral("貼り付け(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V)),
       [this] { FCommands->Paste(); });
    on(AddAction("actClear", QStringLiteral("クリア(&D)"), QKeySequence(Qt::Key_Delete)),
       [this] { FCommands->Clear(); });
    on(AddAction("actAddSheet", QStringLiteral("ラベルシートの追加(&A)")),
       [this] { SheetCommand([this] { FCommands->AddSheet(); }); });
    on(AddAction("actDelSheet", QStringLiteral("ラベルシートの削除(&D)...")),
       [this] { SheetCommand([this] { FCommands->DeleteSheet(); }); });
    on(AddAction("actCopySheet", QStringLiteral("ラベルシートの複写(&C)...")), [this] {
        const int position = AskCopyPosition(FCommands->SheetNames());
        // -1 means the dialog was cancelled, so nothing runs.
        if (position >= 0) SheetCommand([this, position] { FCommands->CopySheet(position); });
    });
    on(AddAction("actMoveSheet", QStringLiteral("ラベルシートの移動(&M)...")), [this] {
        const int position = AskMovePosition(FCommands->SheetNames(), FSession.Document().CurrentSheet());
        if (position >= 0) SheetCommand([this, position] { FCommands->MoveSheet(position); });
    });
    on(AddAction("actSheetName", QStringLiteral("ラベルシートの名前(&N)...")), [this] {
        const QString name = AskSheetName(FSession.Document().SheetName());
        if (!name.isEmpty()) SheetCommand([this, name] { FCommands->RenameSheet(name); });
    });
    on(AddAction("actFront", QStringLiteral("表面(&F)")), [this] { SwitchSide(kFrontSheet); });
    on(AddAction("actBack", QStringLiteral("裏面(&B)")), [this] { SwitchSide(kBackSheet); });
    // Action looks actions up by object name, so this has to follow AddAction.
    Action(QStringLiteral("actFront"))->setCheckable(true);
    Action(QStringLiteral("actBack"))->setCheckable(true);

    FZooms = new QActionGroup(this);
    for (int zoom : kZooms) {
        const QByteArray name = "act" + QByteArray::number(zoom);
        QAction* action = AddAction(name.constData(), QStringLiteral("%1%").arg(zoom));
        action->setCheckable(true);
        action->setData(zoom);
        FZooms->addAction(action);
    }
    QAction* automatic = AddAction("actAutoScale", QStringLiteral("自動(&A)"));
    automatic->setCheckable(true);
    // 0 is the canvas's fit mode.
    automatic->setData(0);
    FZooms->addAction(automatic);
    // A QActionGroup is exclusive by default, so only one zoom stays checked.
    connect(FZooms, &QActionGroup::triggered, this, [this](QAction* action) {
        SetZoom(action->data().toInt());
        if (OnZoomChanged) OnZoomChanged();
    });
}

QToolBar* TfrmSheet::CreateToolBar() {
    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("tbSheet"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The main window's commands, as the view's own buttons.
    for (const auto& [caption, command] :
         {std::pair{"新規", "actNew"}, std::pair{"開く", "actOpen"}, std::pair{"保存", "actSave"},
          std::pair{"ラベル編集", "actLayout"}, std::pair{"テンプレート", "actTemplate"},
          std::pair{"印  刷", "actPrint"}}) {
        QAction* button = tools->addAction(QString::fromUtf8(caption));
        // The prefix "act" is swapped for "btn": "actNew" becomes "btnNew".
        button->setObjectName(QStringLiteral("btn") + QString::fromLatin1(command).mid(3));
        const QString name = QString::fromLatin1(command);
        connect(button, &QAction::triggered, this, [this, name] {
            // The command is looked up at click time; with no CommandSource or an unknown name,
            // the click does nothing.
            if (QAction* target = CommandSource ? CommandSource(name) : nullptr) target->trigger();
        });
    }
    tools->addSeparator();
    tools->addAction(Action(QStringLiteral("actFront")));
    tools->addAction(Action(QStringLiteral("actBack")));
    return tools;
}

QAction* TfrmSheet::Action(const QString& name) const { return findChild<QAction*>(name); }

void TfrmSheet::FillContextMenu(QMenu& menu, QPoint at) {
    // The commands act on the card the user pointed at.
    const int card = FCanvas->CardAt(at);
    if (card >= 0) {
        // As a left press would.
        FCanvas->SetCurrentCard(card);
        if (FCanvas->OnCardPressed) FCanvas->OnCardPressed(card);
    }
    // Refreshed before the shared actions are added, so they show the right states for the card
    // just pointed at.
    UpdateActions();
    if (card >= 0) {
        QAction* open = menu.addAction(QStringLiteral("このラベルを編集(&E)"));
        open->setObjectName(QStringLiteral("mnuOpenCard"));
        connect(open, &QAction::triggered, this, [this, card] {
            if (OnCardOpened) OnCardOpened(card);
        });
        menu.addSeparator();
    }
    // These are the view's own actions, so the menu shows their current enabled states and
    // captions.
    for (QAction* action : EditMenuActions()) {
        if (action)
            menu.addAction(action);
        else
            menu.addSeparator();
    }
    QMenu* zoom = menu.addMenu(QStringLiteral("表示倍率(&Z)"));
    zoom->addActions(FZooms->actions());
}

std::vector<QAction*> TfrmSheet::EditMenuActions() const {
    std::vector<QAction*> actions;
    for (const char* name : {"actUndo", "actRedo", "", "actCut", "actCopy", "actPaste", "actClear", "",
                             "actAddSheet", "actDelSheet", "actCopySheet", "actMoveSheet", "actSheetName"})
        actions.push_back(*name ? Action(QString::fromLatin1(name)) : nullptr);
    return actions;
}

void TfrmSheet::ShowSheet() {
    GhostList().Clear();
    // Steps recorded on what was shown before name cards that may be gone.
    ActionList().Clear();
    TLabelData& d = FSession.Document();
    // Dragging is enabled or disabled before the canvas takes the sheet.
    FCanvas->SetDragEnabled(FCommands->CanDragCards());
    FCanvas->ShowSheet(d);
    FillTabs();
    UpdateActions();
}

void TfrmSheet::FillTabs() {
    FFilling = true;
    TLabelData& d = FSession.Document();
    QStringList names;
    try {
        // If the names cannot be read, the list stays empty and every tab falls back to its
        // number.
        names = FCommands->SheetNames();
    } catch (const std::exception&) {
        // A sheet whose values cannot be read (opening has said so) goes by its number.
    }
    while (FTabs->count() > 0) FTabs->removeTab(FTabs->count() - 1);
    for (int i = 0; i < d.SheetCount(); ++i)
        FTabs->addTab(i < names.size() ? names[i] : QStringLiteral("シート %1").arg(i + 1));
    FTabs->setCurrentIndex(d.CurrentSheet());
    FFilling = false;
}

void TfrmSheet::SheetCommand(const std::function<void()>& command) {
    const auto show = [this] {
        ShowSheet();
        if (OnSheetsChanged) OnSheetsChanged();
    };
    try {
        command();
    } catch (...) {
        show();
        throw;
    }
    show();
}

void TfrmSheet::SwitchSide(int sheet) {
    TLabelData& d = FSession.Document();
    // Asking for the side already shown, or one that cannot be reached, only refreshes the
    // actions, which also resets the Front and Back checks the click toggled.
    if (!FCommands->CanSwitchTo(sheet) || sheet == d.CurrentSheet()) {
        UpdateActions();
        return;
    }
    SheetCommand([this, sheet] { FCommands->SwitchSide(sheet); });
}

void TfrmSheet::CardChanged(int card) {
    FCanvas->InvalidateCard(card);
    UpdateActions();
}

int TfrmSheet::CurrentCard() const { return FCanvas->CurrentCard(); }

void TfrmSheet::SetCurrentCard(int card) {
    FCanvas->SetCurrentCard(card);
    UpdateActions();
}

int TfrmSheet::Zoom() const { return FCanvas->Zoom(); }

void TfrmSheet::SetZoom(int percent) {
    FCanvas->SetZoom(percent);
    // Keeps the checks in step when the zoom is set from outside; a percentage not in the list
    // leaves no zoom action checked.
    for (QAction* action : FZooms->actions()) action->setChecked(action->data().toInt() == percent);
}

int TfrmSheet::EffectiveZoom() const { return FCanvas->EffectiveZoom(); }

void TfrmSheet::UpdateActions() {
    TLabelData& d = FSession.Document();
    const auto set = [this](const char* name, bool enabled) {
        Action(QString::fromLatin1(name))->setEnabled(enabled);
    };
    bool hasObjects = false;
    try {
        // Whether the current card has objects decides Cut, Copy and Clear together.
        hasObjects = FCommands->CanCopy();
    } catch (const std::exception&) {
        // An unreadable card has nothing to copy.
    }
    // The captions come from the shared action list.
    Action(QStringLiteral("actUndo"))->setText(UndoCommandCaption());
    Action(QStringLiteral("actRedo"))->setText(RedoCommandCaption());
    set("actUndo", ActionList().CanUndo());
    set("actRedo", ActionList().CanRedo());
    set("actCut", hasObjects);
    set("actCopy", hasObjects);
    set("actClear", hasObjects);
    set("actPaste", FCommands->CanPaste());
    set("actDelSheet", FCommands->CanDeleteSheet());
    set("actMoveSheet", FCommands->CanMoveSheet());
    // No back button while the document has one sheet only.
    set("actBack", FCommands->CanSwitchTo(kBackSheet));
    Action(QStringLiteral("actFront"))->setChecked(d.CurrentSheet() == kFrontSheet);
    Action(QStringLiteral("actBack"))->setChecked(d.CurrentSheet() == kBackSheet);
    // Checked again on each refresh, because a command may have changed the answer.
    FCanvas->SetDragEnabled(FCommands->CanDragCards());
}

void TfrmSheet::wheelEvent(QWheelEvent* event) {
    if ((event->modifiers() & Qt::ControlModifier) && OnZoomStep) {
        // Same rule as the canvas: one zoom step per event, taking only the sign of the vertical
        // delta.
        if (const int dy = event->angleDelta().y(); dy != 0) OnZoomStep(dy > 0 ? 1 : -1);
        event->accept();
        return;
    }
    // Without Ctrl, the event goes to QWidget's handling.
    QWidget::wheelEvent(event);
}

} // namespace vellum
