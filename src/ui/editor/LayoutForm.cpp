/*
 * Builds the card layout editor around a TCardView. Around it sit rulers that map logical units to
 * their own pixels, a style bar, a profile selector, a tool palette, a six-panel status bar, and
 * named QActions that Action finds again by object name. The document and profile database come in
 * through the DocumentSource and ProfileDBSource callbacks; zoom, side switching and profile
 * management go out through OnZoom, OnSwitchSide and OnManageProfiles. When the card view shows a
 * card, AttachSite hooks the site's paint, mouse and new-object callbacks, places the paper's
 * design objects and refreshes the panels. An event filter on the card widget handles armed
 * placement, guide dragging, arrow-key nudges and the context menu before the site sees these
 * events.
 */
#include "ui/editor/LayoutForm.h"

#include "appframe/AppFrame.h"
#include "base/Broadcaster.h"
#include "base/ClassRegistry.h"
#include "core/Capabilities.h"
#include "core/DODesigner.h"
#include "core/DOList.h"
#include "core/DrawObject.h"
#include "core/LOCreator.h"
#include "core/LabelObject.h"
#include "core/ObjectHelpers.h"
#include "document/Grid.h"
#include "document/Guide.h"
#include "document/LabelData.h"
#include "editing/AlignObjects.h"
#include "editing/DOAddDelAction.h"
#include "editing/DrawSite.h"
#include "editing/GhostList.h"
#include "editing/LayoutMetrics.h"
#include "editing/Snap.h"
#include "editing/SplitText.h"
#include "editing/UniversalGhost.h"
#include "imaging/ImageFile.h"
#include "imaging/PictureEx.h"
#include "objects/LOImage.h"
#include "paper/ImagePaperInfo.h"
#include "paper/PaperInfo.h"
#include "paper/Region.h"
#include "profile/ProfileDB2.h"
#include "profile/ProfileInfo2.h"
#include "ui/editor/CardView.h"
#include "ui/editor/ChoiceForm.h"
#include "ui/editor/DrawSiteView.h"
#include "ui/editor/GridForm.h"
#include "ui/editor/Ruler.h"
#include "ui/editor/StyleToolBar.h"
#include "ui/profile/ProfileSelector.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>

namespace vellum {

namespace {

// Pixels around a guide that take a press or show the resize cursor.
constexpr int kGuideHitPixels = 2;
// Pixels within which a dragged point snaps to a guide.
constexpr int kSnapPixels = 10;

// Pixels a press must travel to be a drag rather than a click.
constexpr int kPlaceDragPixels = 4;

// Kinds that go where the user clicks or drags; the drawn kinds are drawn, the
// background fills the card.
bool PlacedKind(const QString& kind) {
    // Built once on first call; contains then does a linear search over the ten kind names.
    static const QStringList placed = {QStringLiteral("TLOText"),         QStringLiteral("TLODate"),
                                       QStringLiteral("TLOField"),        QStringLiteral("TLOJANCode"),
                                       QStringLiteral("TLOOnePoint"),     QStringLiteral("TLOImage"),
                                       QStringLiteral("TLOFacePhoto"),    QStringLiteral("TLOLogoPhoto"),
                                       QStringLiteral("TLOVerticalText"), QStringLiteral("TLOQRCode")};
    return placed.contains(kind);
}

// The 挿入 menu, once per kind, every mnemonic its own: the command and the menu's caption
// (the commands' own captions repeat letters across the editor's menus).
struct TInsertEntry {
    // The command's object name. An empty string marks a separator.
    const char* Action;
    const char* Caption;
};
// The array order is the menu order, with separators between the groups.
constexpr TInsertEntry kInsertEntries[] = {
    {"actText", "文字(&T)..."},
    {"actVerticalText", "縦書き文字(&V)..."},
    {"actDate", "日付・時間(&D)..."},
    {"actProfile", "プロフィール項目(&F)..."},
    {"", ""},
    {"actLine", "直線(&L)"},
    {"actArc", "円弧(&A)"},
    {"actRect", "四角(&R)"},
    {"actCircle", "円(&E)"},
    {"actDecoLine", "飾り罫線(&K)..."},
    {"actAlphaMask", "シェード図形(&S)"},
    {"", ""},
    {"actOnePoint", "ワンポイントイラスト(&O)..."},
    {"actImageFile", "イメージファイル(&I)..."},
    {"actTwain", "TWAIN取り込み(&W)..."},
    {"actBackground", "背景柄(&B)..."},
    {"actProfileFace", "プロフィール写真(&P)..."},
    {"actProfileMark", "プロフィールマーク(&M)..."},
    {"actJANCode", "JANコード(&J)..."},
    {"actQRCode", "QRコード(&Q)..."},
    {"actLogo", "ロゴの作成(&G)"},
    {"", ""},
    {"actDecoString", "文字列の分割(&X)"},
    {"actProduct", "プロダクト情報の編集(&N)..."},
};

// Meta counts as Alt here, as it does in the site view's shift state.
bool AltHeld(Qt::KeyboardModifiers modifiers) { return modifiers & (Qt::AltModifier | Qt::MetaModifier); }

// 1 is circumference moving, 2 is horizontal or vertical only, and any other value reads as free
// moving, which matches the which value that UpdateMoveModeCommands computes.
QString MoveModeCaption(int which) {
    switch (which) {
    case 1:
        return QStringLiteral("円周・直径上");
    case 2:
        return QStringLiteral("水平・垂直方向のみ");
    default:
        return QStringLiteral("自由移動");
    }
}

} // namespace

// The listener reacts to every notification from the attached site's broadcaster by scheduling one
// deferred selection refresh.
TfrmLayout::TfrmLayout(QWidget* parent)
    : QMainWindow(parent), FSiteListener(std::make_unique<TListener>(
                               [this](TPersistent*, const TGUID&) { ScheduleSelectionUpdate(); })) {
    setObjectName(QStringLiteral("frmLayout"));
    // Plain widget flags let this main window sit inside another window.
    setWindowFlags(Qt::Widget);
    // Move modes start as the editor offers them, once per run.
    static const bool startModes = [] {
        MoveMode().CircumRotate = true;
        MoveMode().CircumPhased = true;
        MoveMode().StepAngle = 30;
        return true;
    }();
    (void)startModes;

    auto* centre = new QWidget(this);
    auto* grid = new QGridLayout(centre);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    FCardView = new TCardView(centre);
    FCardView->setObjectName(QStringLiteral("sbLayout"));
    FHRuler = new TRuler(Qt::Horizontal, centre);
    FVRuler = new TRuler(Qt::Vertical, centre);
    auto* corner = new QWidget(centre);
    // The corner cell takes the rulers' thicknesses so that both rulers line up with the card
    // view.
    corner->setFixedSize(FVRuler->sizeHint().width(), FHRuler->sizeHint().height());
    grid->addWidget(corner, 0, 0);
    grid->addWidget(FHRuler, 0, 1);
    grid->addWidget(FVRuler, 1, 0);
    grid->addWidget(FCardView, 1, 1);
    setCentralWidget(centre);

    // Ruler pixels follow the card wherever the scroll area shows it.
    const auto toPixel = [this](TRuler* ruler, bool horizontal) {
        // Converts a logical coordinate on one axis to this ruler's pixel: logical to site device
        // pixels, then through the main window to the ruler, so both scrolling and the ruler's own
        // offset are included. Returns 0 when there is no site or no card widget.
        return [this, ruler, horizontal](int32_t v) {
            TDrawSite* site = Site();
            QWidget* view = FCardView->widget();
            if (!site || !view) return 0;
            const TPoint d = site->LogicalToDevice(TPoint{horizontal ? v : 0, horizontal ? 0 : v});
            const QPoint p = view->mapTo(this, QPoint(d.X, d.Y)) - ruler->mapTo(this, QPoint(0, 0));
            return horizontal ? p.x() : p.y();
        };
    };
    FHRuler->ToPixel = toPixel(FHRuler, true);
    FVRuler->ToPixel = toPixel(FVRuler, false);
    for (TRuler* ruler : {FHRuler, FVRuler}) {
        const bool horizontal = ruler == FHRuler;
        // A press on either ruler starts a new guide across that ruler's direction.
        ruler->OnPress = [this, horizontal] { BeginGuideDrag(horizontal); };
        ruler->OnDrag = [this](QPoint global, Qt::KeyboardModifiers m) {
            // Ruler drags report global positions, which are converted to logical units; Shift is
            // passed as the exact flag.
            if (GuideDragging()) MoveGuideDrag(LogicalFromGlobal(global), m & Qt::ShiftModifier);
        };
        ruler->OnRelease = [this](QPoint global, Qt::KeyboardModifiers m) {
            if (!GuideDragging()) return;
            MoveGuideDrag(LogicalFromGlobal(global), m & Qt::ShiftModifier);
            // The release moves the guide to the final point first, so it drops where the button
            // went up.
            EndGuideDrag(true);
        };
    }
    // Both rulers repaint on every scroll, because their pixel mapping depends on where the card
    // sits in the view.
    for (QScrollBar* bar : {FCardView->horizontalScrollBar(), FCardView->verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            FHRuler->update();
            FVRuler->update();
        });

    FStyleBar = new TStyleToolBar(this);
    addToolBar(Qt::TopToolBarArea, FStyleBar);
    FStyleBar->setMovable(false);
    FStyleBar->OnStyleChanged = [this](TStyleChange change) { ApplyStyleChange(change); };
    auto* profileBar = addToolBar(QStringLiteral("プロフィール"));
    profileBar->setObjectName(QStringLiteral("tbProfile"));
    profileBar->setMovable(false);
    auto* profileLabel = new QLabel(QStringLiteral(" プロフィール(&O): "), profileBar);
    profileLabel->setObjectName(QStringLiteral("lblProfile"));
    FProfileBox = new QComboBox(profileBar);
    FProfileBox->setObjectName(QStringLiteral("cbProfile"));
    FProfileBox->setMinimumContentsLength(16);
    // Wide enough for the longest name in the list.
    FProfileBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    FProfileBox->setToolTip(QStringLiteral("カードの差し込み項目に表示するプロフィールを選びます"));
    profileLabel->setBuddy(FProfileBox);
    profileBar->addWidget(profileLabel);
    profileBar->addWidget(FProfileBox);
    // activated fires only when the user picks an item, not when FillProfileSelector sets the
    // index.
    connect(FProfileBox, &QComboBox::activated, this, [this](int index) { ChooseProfile(index); });

    // A replaceable hook; PlaceKind calls it to ask for the picture file.
    AskImageFile = [this] {
        return QFileDialog::getOpenFileName(
            this, QStringLiteral("イメージファイル"), QString(),
            QStringLiteral("イメージファイル (*.bmp *.jpg *.jpeg *.png *.emf *.wmf *.ico)"));
    };
    // The order matters: CreatePalette reads actions by name and uses their text, so the commands
    // must exist first.
    CreateCommands();
    CreatePalette();
    CreateStatusBar();

    // Snapping reads the live keyboard state at each call, so holding Alt or Meta turns it off
    // during a drag.
    SetSnapFunction(
        [this](TPoint p) { return SnapAt(p, AltHeld(QGuiApplication::queryKeyboardModifiers())); });
    FCardView->OnCardShown = [this](TLabelData&) { AttachSite(); };
    FCardView->OnContextMenu = [this](QPoint global) { ShowContextMenu(global); };
    FCardView->IsForeignObject = [](const TDrawObject& object) {
        // Matches exactly the marks PlaceDesign sets on design objects: design layer, disabled,
        // unselectable.
        return object.LayerGroup() == kDesignLayer && !object.Enabled() && !object.Selectable();
    };
    // Sets the first enabled states before any card is attached; with no site, every kind command
    // starts disabled.
    UpdateCommands();
}

TfrmLayout::~TfrmLayout() {
    // The callbacks that capture this are cleared, so the card view and site cannot call into the
    // form after it is gone.
    SetSnapFunction({});
    FCardView->OnCardShown = nullptr;
    FCardView->OnContextMenu = nullptr;
    if (TDrawSite* site = Site()) {
        site->OnPaintAfter = nullptr;
        site->OnMouseMove = nullptr;
        site->OnNewObject = nullptr;
    }
}

TDrawSite* TfrmLayout::Site() const { return FCardView->Site(); }

TRuler& TfrmLayout::Ruler(Qt::Orientation orientation) const {
    return orientation == Qt::Horizontal ? *FHRuler : *FVRuler;
}

// Returns the first child QAction with that object name, or null. Many callers use the result
// without a check, so the names they pass must be created in CreateCommands or CreateSidePanel.
QAction* TfrmLayout::Action(const QString& name) const { return findChild<QAction*>(name); }

void TfrmLayout::SelectedObjects(TDOList& list) const {
    if (TDrawSite* site = Site()) site->SelectedObjects(list);
}

// --- commands

QAction* TfrmLayout::AddCommand(const char* name, const QString& caption, const std::function<void()>& run,
                                const QKeySequence& shortcut) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    // Only actions that have a shortcut are added to the window, with the shortcut scoped to this
    // window and its children.
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    // An empty run leaves the action with no slot, as for the TWAIN command.
    if (run)
        connect(action, &QAction::triggered, this, [this, run] {
            // An exception from a command goes to the application frame instead of leaving the
            // slot, and the command states are refreshed either way.
            try {
                run();
            } catch (const std::exception& e) {
                if (TAppFrame* frame = AppFrame()) frame->HandleException(e);
            }
            UpdateCommands();
        });
    return action;
}

QAction* TfrmLayout::AddKindCommand(const char* name, const QString& caption, const QString& kind) {
    QAction* action = AddCommand(name, caption, [this, kind] { CreateKind(kind); });
    // Recorded so that UpdateCommands can enable the command only when its kind has a registered
    // draw-object class.
    FKindCommands.emplace_back(action, kind);
    return action;
}

void TfrmLayout::CreateKind(const QString& kind) {
    TDrawSite* site = Site();
    if (!site) return;
    // Placed kinds wait for a click or a drag on the card; every other kind goes straight to the
    // designer.
    if (PlacedKind(kind)) {
        ArmPlacement(kind);
        return;
    }
    // Any armed placement and any drag ghosts are dropped before the designer creates the object.
    CancelPlacement();
    GhostList().Clear();
    DODesigners().CreateObject(site, kind);
}

void TfrmLayout::ArmPlacement(const QString& kind) {
    TDrawSite* site = Site();
    if (!site) return;
    GhostList().Clear();
    FArmedKind = kind;
    // Armed but not yet pressed; the event filter sets FPlacing on the first left press.
    FPlacing = false;
    site->SetCursor(crCross);
    if (QWidget* view = FCardView->widget()) {
        view->setCursor(Qt::CrossCursor);
        // Focus moves to the card so that Escape reaches the event filter.
        view->setFocus(Qt::OtherFocusReason);
    }
    statusBar()->showMessage(
        QStringLiteral("カード上をクリックするか、ドラッグして範囲を指定すると配置します（Escで中止）"));
}

void TfrmLayout::CancelPlacement() {
    // Remembered because the placement frame is drawn only while placing, so only then does the
    // site need a repaint.
    const bool wasPlacing = FPlacing;
    FArmedKind.clear();
    FPlacing = false;
    statusBar()->clearMessage();
    if (TDrawSite* site = Site()) {
        site->SetCursor(crDefault);
        if (wasPlacing) site->Invalidate();
    }
    if (QWidget* view = FCardView->widget()) view->unsetCursor();
}

bool TfrmLayout::PlaceKind(const QString& kind, const TRect& area) {
    TDrawSite* site = Site();
    if (!site) return false;
    // Images are not made by the designer. The file dialog comes first, and an empty name means
    // cancel.
    if (kind == QLatin1String("TLOImage")) {
        const QString file = AskImageFile ? AskImageFile() : QString();
        return !file.isEmpty() && InsertImageFile(file, area);
    }
    GhostList().Clear();
    const TPlacementScope placement(*site, area);
    if (kind == QLatin1String("TLOVerticalText")) {
        // A text that starts upright: the text dialog opens with 縦書き ticked.
        const auto hook = site->OnNewObject;
        site->OnNewObject = [hook](TDrawObject* object) {
            if (hook) hook(object);
            if (auto* vertical = object ? object->Capability<IDOVertical>() : nullptr)
                vertical->SetVertical(true);
        };
        const auto restore = qScopeGuard([site, hook] { site->OnNewObject = hook; });
        // A vertical text is created as an ordinary TLOText whose vertical capability the chained
        // hook switches on.
        return DODesigners().CreateObject(site, QStringLiteral("TLOText"));
    }
    return DODesigners().CreateObject(site, kind);
}

void TfrmLayout::CreateCommands() {
    AddKindCommand("actText", QStringLiteral("文字(&T)..."), QStringLiteral("TLOText"));
    AddCommand("actVerticalText", QStringLiteral("縦書き文字(&V)..."),
               [this] { ArmPlacement(QStringLiteral("TLOVerticalText")); });
    AddKindCommand("actDate", QStringLiteral("日付・時間(&D)..."), QStringLiteral("TLODate"));
    AddCommand("actProduct", QStringLiteral("プロダクト情報の編集(&P)..."), [this] {
        if (OnManageProfiles) OnManageProfiles();
        FillProfileSelector();
    });
    AddKindCommand("actLine", QStringLiteral("直線(&L)"), QStringLiteral("TLOLine"));
    AddKindCommand("actArc", QStringLiteral("円弧(&A)"), QStringLiteral("TLOCurve"));
    AddKindCommand("actRect", QStringLiteral("四角(&R)"), QStringLiteral("TLORect"));
    AddKindCommand("actCircle", QStringLiteral("円(&E)"), QStringLiteral("TLOCircle"));
    AddKindCommand("actOnePoint", QStringLiteral("ワンポイントイラスト(&O)..."),
                   QStringLiteral("TLOOnePoint"));
    AddKindCommand("actImageFile", QStringLiteral("イメージファイル(&F)..."), QStringLiteral("TLOImage"));
    // The picture comes from a file the user picks, not from a property dialog.
    disconnect(Action(QStringLiteral("actImageFile")), &QAction::triggered, this, nullptr);
    // The replacement slot calls ArmPlacement directly, without the exception handling and
    // UpdateCommands call that AddCommand's slot adds.
    connect(Action(QStringLiteral("actImageFile")), &QAction::triggered, this,
            [this] { ArmPlacement(QStringLiteral("TLOImage")); });
    // With no run function the action has no slot, and UpdateCommands keeps it disabled.
    AddCommand("actTwain", QStringLiteral("TWAIN取り込み(&T)..."), {});
    AddKindCommand("actJANCode", QStringLiteral("JANコード(&J)..."), QStringLiteral("TLOJANCode"));
    AddKindCommand("actQRCode", QStringLiteral("QRコード(&Q)..."), QStringLiteral("TLOQRCode"));
    AddKindCommand("actBackground", QStringLiteral("背景柄(&B)..."), QStringLiteral("TLOBackImage"));
    AddKindCommand("actDecoLine", QStringLiteral("飾り罫線(&D)..."), QStringLiteral("TLODecoLine"));
    AddCommand("actDecoString", QStringLiteral("文字列の分割"), [this] { SplitTexts(); });
    AddKindCommand("actProfileFace", QStringLiteral("プロフィール写真(&P)..."),
                   QStringLiteral("TLOFacePhoto"));
    AddKindCommand("actProfileMark", QStringLiteral("プロフィールマーク(&M)..."),
                   QStringLiteral("TLOLogoPhoto"));
    AddKindCommand("actProfile", QStringLiteral("プロフィール項目(&F)..."), QStringLiteral("TLOField"));
    AddKindCommand("actAlphaMask", QStringLiteral("シェード図形(&A)"), QStringLiteral("TLOAlphaMask"));
    AddKindCommand("actLogo", QStringLiteral("ロゴの作成(&G)"), QStringLiteral("TLOLogo"));

    AddCommand("actAlign", QStringLiteral("位置合わせ(&A)..."), [this] {
        // SPositionMode keeps the last choice, which is preselected the next time; Execute changes
        // it only on OK.
        if (TfrmChoice::Execute(QStringLiteral("位置合わせ"), TfrmChoice::PositionChoices(), SPositionMode,
                                this))
            PlaceSelection(SPositionMode);
    });
    AddCommand("actOrder", QStringLiteral("位置揃え(&O)..."), [this] {
        if (TfrmChoice::Execute(QStringLiteral("位置揃え"), TfrmChoice::AlignChoices(), SAlignMode, this))
            AlignSelection(SAlignMode);
    });
    AddCommand("actGrid", QStringLiteral("グリッド設定(&G)..."), [this] { EditGrid(); });
    // Checkable; after each run, UpdateCommands sets the check from the document's grid.
    AddCommand("actSnapToGrid", QStringLiteral("グリッドに吸着(&R)"), [this] {
        ToggleSnapToGrid();
    })->setCheckable(true);
    AddCommand("actGuideBar", QStringLiteral("ガイドバーに吸着(&B)"), [this] {
        ToggleGuideBar();
    })->setCheckable(true);

    auto* zooms = new QActionGroup(this);
    // Each zoom step gets an action named act plus its percentage (a step of 150 gives act150),
    // which AddZoomCommands and UpdateCommands look up again by that name.
    for (int zoom : kZoomSteps) {
        const QByteArray name = "act" + QByteArray::number(zoom);
        QAction* a = AddCommand(name.constData(), QStringLiteral("%1%").arg(zoom), [this, zoom] {
            if (OnZoom) OnZoom(zoom);
        });
        a->setCheckable(true);
        zooms->addAction(a);
    }
    // Zoom 0 is the automatic entry; UpdateCommands checks this action when the card view's zoom
    // is 0.
    QAction* automatic = AddCommand("actAutoScale", QStringLiteral("自動(&A)"), [this] {
        if (OnZoom) OnZoom(0);
    });
    automatic->setCheckable(true);
    zooms->addAction(automatic);
    const auto step = [this](int direction) {
        // Without a site, the step starts from 100. OnZoom is called only when NextZoomStep
        // returns a different value.
        const int now = Site() ? Site()->Scale() : 100;
        if (const int next = NextZoomStep(now, direction); next != now && OnZoom) OnZoom(next);
    };
    AddCommand("actMagnify", QStringLiteral("拡大"), [step] { step(1); });
    AddCommand("actReduce", QStringLiteral("縮小"), [step] { step(-1); });
    AddCommand("actSelectTool", QStringLiteral("選択"), [this] {
        CancelPlacement();
        GhostList().Clear();
    });

    auto* modes = new QActionGroup(this);
    // Sets the two exclusive move flags: which 1 turns on only CircumMove, 2 only ParallelMove,
    // and 0 turns both off.
    const auto mode = [this, modes](const char* name, int which) {
        QAction* a = AddCommand(name, MoveModeCaption(which), [this, which] {
            SetMoveMode([which] {
                MoveMode().CircumMove = which == 1;
                MoveMode().ParallelMove = which == 2;
            });
        });
        a->setCheckable(true);
        modes->addAction(a);
    };
    mode("actFreeMove", 0);
    mode("actCircumMove", 1);
    mode("actParallelMove", 2);
    AddCommand("actCircumRotate", QStringLiteral("オブジェクトの回転もする"), [this] {
        SetMoveMode([] { MoveMode().CircumRotate = !MoveMode().CircumRotate; });
    })->setCheckable(true);
    AddCommand("actCircumPhased", QStringLiteral("ステップ単位で移動"), [this] {
        SetMoveMode([] { MoveMode().CircumPhased = !MoveMode().CircumPhased; });
    })->setCheckable(true);
    auto* phases = new QActionGroup(this);
    // Each angle is copied into degrees before it is captured, because structured bindings cannot
    // be captured by a lambda before C++20.
    for (const auto& [name, caption, angle] : {std::tuple{"act60Phase", "６０ステップ（６度）", 6},
                                               std::tuple{"act12Phase", "１２ステップ（３０度）", 30},
                                               std::tuple{"act8Phase", "８ステップ（４５度）", 45}}) {
        const int degrees = angle;
        QAction* a = AddCommand(name, QString::fromUtf8(caption), [this, degrees] {
            SetMoveMode([degrees] { MoveMode().StepAngle = degrees; });
        });
        a->setCheckable(true);
        phases->addAction(a);
    }
    // No shortcut of its own: Ctrl+Shift+Z stays redo.
    AddCommand("actToggleMoveMode", QString(), [this] {
        // Flips circumference moving and always clears parallel moving, so repeated use switches
        // between free and circumference moving.
        SetMoveMode([] {
            MoveMode().CircumMove = !MoveMode().CircumMove;
            MoveMode().ParallelMove = false;
        });
    });
    // Sets the starting checks from the current MoveMode.
    UpdateMoveModeCommands();
}

void TfrmLayout::CreatePalette() {
    QToolBar* palette = new QToolBar(QStringLiteral("ツール"), this);
    palette->setObjectName(QStringLiteral("tbPalette"));
    palette->setToolButtonStyle(Qt::ToolButtonTextOnly);
    palette->setMovable(false);
    addToolBar(Qt::LeftToolBarArea, palette);
    palette->addAction(Action(QStringLiteral("actSelectTool")));
    // Each tool mirrors one named command: triggering the tool triggers the command, and the tool
    // follows the command's enabled state.
    for (const auto& [caption, target] :
         {std::pair{"文字", "actText"}, std::pair{"イラスト", "actOnePoint"}, std::pair{"直線", "actLine"},
          std::pair{"円弧", "actArc"}, std::pair{"四角", "actRect"}, std::pair{"円", "actCircle"},
          std::pair{"背景柄", "actBackground"}, std::pair{"写真", "actImageFile"},
          std::pair{"ﾌﾟﾛﾌｨｰﾙ", "actProfile"}, std::pair{"シェード", "actAlphaMask"},
          std::pair{"ロゴ", "actLogo"}, std::pair{"QR", "actQRCode"}}) {
        QAction* command = Action(QString::fromLatin1(target));
        QAction* tool = palette->addAction(QString::fromUtf8(caption));
        // The object name drops the act prefix, so actText gives toolText.
        tool->setObjectName(QStringLiteral("tool") + QString::fromLatin1(target).mid(3));
        // The tooltip is the command's caption with the mnemonic ampersands removed.
        tool->setToolTip(command->text().remove(u'&'));
        connect(tool, &QAction::triggered, command, &QAction::trigger);
        connect(command, &QAction::enabledChanged, tool, &QAction::setEnabled);
        tool->setEnabled(command->isEnabled());
    }
}

void TfrmLayout::CreateSidePanel(const std::function<QAction*(const QString& name)>& command) {
    QToolBar* panel = new QToolBar(QStringLiteral("リンク"), this);
    panel->setObjectName(QStringLiteral("tbSide"));
    panel->setToolButtonStyle(Qt::ToolButtonTextOnly);
    panel->setMovable(false);
    addToolBar(Qt::RightToolBarArea, panel);
    auto* sides = new QActionGroup(this);
    for (const auto& [name, caption, sheet] :
         {std::tuple{"actFrontSide", "表面", 0}, std::tuple{"actBackSide", "裏面", 1}}) {
        // Copied before capture, as with the step angles; 0 is the front side and 1 the back.
        const int side = sheet;
        QAction* a = AddCommand(name, QString::fromUtf8(caption), [this, side] {
            if (OnSwitchSide) OnSwitchSide(side);
        });
        a->setCheckable(true);
        sides->addAction(a);
        panel->addAction(a);
    }
    panel->addSeparator();
    for (const auto& [caption, target] :
         {std::pair{"プロフィール", "actProfileManager"}, std::pair{"テンプレート", "actTemplate"},
          std::pair{"ラベルシート", "actSheet"}, std::pair{"用紙選択", "actSelectPaper"},
          std::pair{"印  刷", "actPrint"}}) {
        // command resolves actions that live outside this form. A null function, or a null result,
        // skips that link.
        QAction* linked = command ? command(QString::fromLatin1(target)) : nullptr;
        if (!linked) continue;
        QAction* link = panel->addAction(QString::fromUtf8(caption));
        // The object name is lnk plus the target without its act prefix, for example lnkPrint.
        link->setObjectName(QStringLiteral("lnk") + QString::fromLatin1(target).mid(3));
        link->setToolTip(linked->text().remove(u'&'));
        link->setEnabled(linked->isEnabled());
        connect(link, &QAction::triggered, linked, &QAction::trigger);
        connect(linked, &QAction::enabledChanged, link, &QAction::setEnabled);
    }
}

// Does nothing until CreateSidePanel has made both side actions.
void TfrmLayout::ShowSide(int sheet, bool hasBack) {
    QAction* front = Action(QStringLiteral("actFrontSide"));
    QAction* back = Action(QStringLiteral("actBackSide"));
    if (!front || !back) return;
    // sheet 0 checks the front and 1 checks the back; any other value leaves both unchecked.
    front->setChecked(sheet == 0);
    back->setChecked(sheet == 1);
    back->setEnabled(hasBack);
}

void TfrmLayout::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatus"));
    bar->setSizeGripEnabled(false);
    // Sample texts size the first five panels.
    const QString samples[] = {QStringLiteral("マウス-(999.9mm,999.9mm)"),
                               QStringLiteral("位置-(999.9mm,999.9mm),サイズ-(999.9mm,999.9mm)"),
                               QStringLiteral("固定しない"), QStringLiteral("印刷しない"),
                               QStringLiteral("999%")};
    for (int i = 0; i < 6; ++i) {
        FPanels[i] = new QLabel(bar);
        FPanels[i]->setObjectName(QStringLiteral("stPanel%1").arg(i));
        // The i < 5 test keeps the index inside samples, which has five entries, so the sixth
        // panel gets no minimum width.
        if (i < 5) FPanels[i]->setMinimumWidth(FPanels[i]->fontMetrics().horizontalAdvance(samples[i]) + 8);
        // Only the last panel stretches; AttachSite puts the sheet name in it.
        bar->addWidget(FPanels[i], i == 5 ? 1 : 0);
    }
}

void TfrmLayout::AddInsertCommands(QMenu& menu) const {
    for (const TInsertEntry& entry : kInsertEntries) {
        // An empty name is a separator; a name that Action cannot find is skipped instead of
        // listed.
        QAction* command = *entry.Action ? Action(QString::fromLatin1(entry.Action)) : nullptr;
        if (!*entry.Action) {
            menu.addSeparator();
            continue;
        }
        if (!command) continue;
        // The menu's own entry runs the command and follows its state.
        QAction* item = menu.addAction(QString::fromUtf8(entry.Caption));
        // The item's object name is mnu plus the command name without its act prefix.
        item->setObjectName(QStringLiteral("mnu") + QString::fromLatin1(entry.Action).mid(3));
        item->setEnabled(command->isEnabled());
        connect(item, &QAction::triggered, command, &QAction::trigger);
        connect(command, &QAction::enabledChanged, item, &QAction::setEnabled);
    }
}

void TfrmLayout::ShowContextMenu(QPoint global) {
    // A context menu ends any armed placement before the menu opens.
    CancelPlacement();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("mnuCardContext"));
    FillContextMenu(menu);
    menu.exec(global);
}

void TfrmLayout::FillContextMenu(QMenu& menu) const {
    // Refreshes the edit actions' enabled states before they are shown in the menu.
    FCardView->UpdateEditActions();
    for (const char* name :
         {"dsaCut", "dsaCopy", "dsaPaste", "dsaClear", "", "dsaBringToFront", "dsaSendToBack"})
        if (!*name)
            menu.addSeparator();
        else if (QAction* action = FCardView->EditAction(QString::fromLatin1(name)))
            menu.addAction(action);
    menu.addSeparator();
    if (QAction* properties = FCardView->EditAction(QStringLiteral("dsaEditProperty")))
        menu.addAction(properties);
}

void TfrmLayout::AddZoomCommands(QMenu& menu) const {
    QMenu* zoom = menu.addMenu(QStringLiteral("表示倍率(&Z)"));
    // The zoom actions are the shared checkable ones, so their checks follow UpdateCommands.
    for (int z : kZoomSteps) zoom->addAction(Action(QStringLiteral("act%1").arg(z)));
    zoom->addAction(Action(QStringLiteral("actAutoScale")));
}

QMenu* TfrmLayout::CreateLayoutMenu(QMenuBar& bar) const {
    QMenu* menu = bar.addMenu(QStringLiteral("レイアウト(&Y)"));
    menu->setObjectName(QStringLiteral("mnuLayout"));
    for (const char* name : {"actAlign", "actOrder", "", "actGrid", "actSnapToGrid", "actGuideBar", ""})
        if (*name)
            menu->addAction(Action(QString::fromLatin1(name)));
        else
            menu->addSeparator();
    // Grouping is an edit command of the card view.
    for (const char* name : {"dsaGroup", "dsaUngroup"})
        if (QAction* group = FCardView->EditAction(QString::fromLatin1(name))) menu->addAction(group);
    menu->addSeparator();
    QMenu* move = menu->addMenu(QStringLiteral("移動モード(&M)"));
    for (const char* name :
         {"actFreeMove", "actCircumMove", "actParallelMove", "", "actCircumRotate", "actCircumPhased", "",
          "act60Phase", "act12Phase", "act8Phase", "", "actToggleMoveMode"})
        if (*name)
            move->addAction(Action(QString::fromLatin1(name)));
        else
            move->addSeparator();
    return menu;
}

// Recomputes the enabled and checked states of the commands from the site, the selection, the
// document and MoveMode. AddCommand's slot calls it after every command.
void TfrmLayout::UpdateCommands() {
    TDrawSite* site = Site();
    for (const auto& [action, kind] : FKindCommands) {
        // A kind is enabled only when a site exists and the kind's class is registered and derives
        // from TDrawObject.
        const TClassInfo* info = GetClass(TLOCreator::ClassForKind(kind));
        action->setEnabled(site && info && info->InheritsFrom(TDrawObject::StaticClass()));
    }
    TDOList selected;
    SelectedObjects(selected);
    Action(QStringLiteral("actAlign"))->setEnabled(selected.Count() > 0);
    // Aligning needs at least two selected objects; placing on the card and splitting need one.
    Action(QStringLiteral("actOrder"))->setEnabled(selected.Count() > 1);
    Action(QStringLiteral("actDecoString"))->setEnabled(selected.Count() > 0);
    // Vertical text follows the state of the plain text command.
    Action(QStringLiteral("actVerticalText"))->setEnabled(Action(QStringLiteral("actText"))->isEnabled());
    // Needs both the manager callback and a database source that returns a database.
    Action(QStringLiteral("actProduct"))
        ->setEnabled(OnManageProfiles && ProfileDBSource && ProfileDBSource());
    // The scanner comes with its own subsystem.
    Action(QStringLiteral("actTwain"))->setEnabled(false);
    const TLabelData* d = DocumentSource ? DocumentSource() : nullptr;
    for (const char* name : {"actGrid", "actSnapToGrid", "actGuideBar"})
        Action(QString::fromLatin1(name))->setEnabled(d && site);
    if (d) {
        Action(QStringLiteral("actSnapToGrid"))->setChecked(d->Grid().Enabled());
        Action(QStringLiteral("actGuideBar"))->setChecked(d->Guide().Enabled());
    }
    const int zoom = FCardView->Zoom();
    // Zoom 0 checks the automatic entry. A zoom that has no action of its own leaves the previous
    // check as it was.
    if (QAction* a =
            zoom ? Action(QStringLiteral("act%1").arg(zoom)) : Action(QStringLiteral("actAutoScale")))
        a->setChecked(true);
    UpdateMoveModeCommands();
}

void TfrmLayout::UpdateMoveModeCommands() {
    const TMoveMode& m = MoveMode();
    // CircumMove wins when both flags are set.
    const int which = m.CircumMove ? 1 : m.ParallelMove ? 2 : 0;
    Action(QStringLiteral("actFreeMove"))->setChecked(which == 0);
    Action(QStringLiteral("actCircumMove"))->setChecked(which == 1);
    Action(QStringLiteral("actParallelMove"))->setChecked(which == 2);
    Action(QStringLiteral("actCircumRotate"))->setChecked(m.CircumRotate);
    Action(QStringLiteral("actCircumPhased"))->setChecked(m.CircumPhased);
    Action(QStringLiteral("act60Phase"))->setChecked(m.StepAngle == 6);
    Action(QStringLiteral("act12Phase"))->setChecked(m.StepAngle == 30);
    Action(QStringLiteral("act8Phase"))->setChecked(m.StepAngle == 45);
    for (const char* name : {"actCircumRotate", "actCircumPhased", "act60Phase", "act12Phase", "act8Phase"})
        Action(QString::fromLatin1(name))->setEnabled(m.CircumMove);
    // Names the mode in force.
    Action(QStringLiteral("actToggleMoveMode"))->setText(MoveModeCaption(m.CircumMove ? 1 : 0));
}

// Every move-mode change goes through here, so the menu checks always follow it.
void TfrmLayout::SetMoveMode(const std::function<void()>& change) {
    change();
    UpdateMoveModeCommands();
}

// --- the site

void TfrmLayout::AttachSite() {
    TDrawSite* site = Site();
    if (!site) return;
    // A new card has no guide being edited; with FGuideSlot at -1, PaintOverlay draws every guide.
    FGuideSlot = -1;
    if (const TLabelData* d = DocumentSource ? DocumentSource() : nullptr) PlaceDesign(*site, *d);
    // Listens to the broadcaster of the site just shown, whose notifications feed
    // ScheduleSelectionUpdate.
    FSiteListener->Attach(&site->Broadcaster());
    site->OnPaintAfter = [this](TDrawSite* s) { PaintOverlay(*s); };
    site->OnMouseMove = [this](TDrawSite*, TShiftState, TPoint p) {
        ShowPointer({p.X, p.Y});
        // The ghost moves after the site has told of the pointer.
        if (GhostList().Active()) QTimer::singleShot(0, this, [this] { ShowDraggedFrame(); });
    };
    // New objects take the tool bar's style.
    site->OnNewObject = [this](TDrawObject* object) {
        // The hook ignores a null object.
        if (!object) return;
        TDOList one;
        one.Add(object);
        // A local action list, discarded when the hook returns, receives whatever ApplyStyle
        // records for the new object.
        TActionList unrecorded;
        // Only the font, the alignment and the main colour are taken from the tool style.
        for (TStyleChange c : {TStyleChange::scFont, TStyleChange::scAlign, TStyleChange::scMainColor})
            ApplyStyle(one, FStyleBar->ToolStyle(), c, unrecorded);
        // A background takes the shape of the card's face.
        const TLabelData* d = DocumentSource ? DocumentSource() : nullptr;
        auto* fit = object->Capability<IDOFaceFit>();
        if (fit && d && d->Paper()) {
            TFaceInfo info;
            // The face info is read for the document's current label.
            d->Paper()->GetFaceInfo(d->CurrentLabelNo(), info);
            fit->SetFaceInfo(info);
        }
    };
    if (QWidget* view = FCardView->widget()) view->installEventFilter(this);
    // The ruler lengths are in the site's logical units.
    FHRuler->SetLength(site->LogWidth());
    FVRuler->SetLength(site->LogHeight());
    site->OnScalerChanged = [this](TDrawSite*) { ShowZoom(); };
    if (const TLabelData* d = DocumentSource ? DocumentSource() : nullptr)
        FPanels[5]->setText(d->SheetName());
    FillProfileSelector();
    ShowZoom();
    // Refreshes the panels and commands for the new site at once, not deferred.
    SelectionChanged();
}

void TfrmLayout::PlaceDesign(TDrawSite& site, const TLabelData& document) {
    const TImagePaperInfo& info = document.ImagePaperInfo();
    // Papers without image info add no design.
    if (info.IsEmpty()) return;
    TOwnedDOList design;
    info.GetDesign(document.CurrentLabelNo(), design);
    const bool landscape = document.Paper() && document.Paper()->Landscape();
    const TPoint centre{site.LogWidth() / 2, site.LogHeight() / 2};
    for (TDrawObject* object : design) {
        // These marks are what IsForeignObject tests for: design layer, disabled, unselectable.
        object->SetLayerGroup(kDesignLayer);
        object->SetEnabled(false);
        object->SetSelectable(false);
        if (!landscape) continue;
        // Designs are drawn for the upright card.
        if (auto* rotate = object->Capability<IDORotate>())
            rotate->SetAngle(((rotate->GetAngle() - 90) % 360 + 360) % 360);
        if (auto* bounds = object->Capability<IDOEncloseBounds>()) {
            const TRect r = bounds->GetBounds();
            // The centre of the bounds is turned -90 degrees about the card's centre, and the
            // object is offset by the difference, so it moves without being resized.
            const TPoint c = TurnPoint({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}, centre, -90);
            bounds->Offset(c.X - (r.Left + r.Right) / 2, c.Y - (r.Top + r.Bottom) / 2);
        }
    }
    // The site's modified flag is saved and restored around the hand-over, so adding the design
    // leaves it as it was.
    const bool modified = site.Modified();
    GiveObjectsToSite(site, design);
    site.SetModified(modified);
}

void TfrmLayout::ShowZoom() {
    // Panel 4 shows the site's scale as a percentage.
    if (TDrawSite* site = Site()) FPanels[4]->setText(QStringLiteral("%1%").arg(site->Scale()));
    FHRuler->update();
    FVRuler->update();
    UpdateCommands();
}

void TfrmLayout::ScheduleSelectionUpdate() {
    // Coalesces any number of notifications into one SelectionChanged on the next turn of the
    // event loop.
    if (FSelectionPending) return;
    FSelectionPending = true;
    QTimer::singleShot(0, this, [this] {
        // The flag check skips the refresh when SelectionChanged has already run directly in the
        // meantime.
        if (FSelectionPending) SelectionChanged();
    });
}

void TfrmLayout::SelectionChanged() {
    FSelectionPending = false;
    TDOList selected;
    SelectedObjects(selected);
    FPanels[1]->clear();
    FPanels[2]->clear();
    FPanels[3]->clear();
    // Position, size, fixed and no-print come from the first selected object that has a frame
    // rectangle; the loop stops there.
    for (TDrawObject* object : selected) {
        const auto* frame = object->Capability<IDOFrameRect>();
        if (!frame) continue;
        const TRect r = frame->GetFrameRect();
        FPanels[1]->setText(QStringLiteral("位置(%1,%2),ｻｲｽﾞ(%3,%4)")
                                .arg(FormatLength(r.Left), FormatLength(r.Top), FormatLength(r.Width()),
                                     FormatLength(r.Height())));
        if (!object->Movable()) FPanels[2]->setText(QStringLiteral("固定"));
        if (const auto* label = dynamic_cast<const TLabelObject*>(object); label && label->DontPrint())
            FPanels[3]->setText(QStringLiteral("印刷しない"));
        break;
    }
    if (selected.Count() > 0) {
        TStyleToolSpec style = FStyleBar->ToolStyle();
        // Starts from the current tool style, which ReadStyle then updates from the first selected
        // object before the bar shows it.
        ReadStyle(*selected.Items(0), style);
        FStyleBar->SetToolStyle(style);
    }
    UpdateCommands();
}

void TfrmLayout::ShowDraggedFrame() {
    TGhostList& ghosts = GhostList();
    // Reports only the ghosts of a drag on this editor's site.
    if (!ghosts.Active() || ghosts.Site() != Site()) return;
    for (int i = 0; i < ghosts.Count(); ++i) {
        const auto* ghost = dynamic_cast<const TUniversalGhost*>(ghosts.Ghosts(i));
        // The frame is read from the ghost's clone; the first ghost with one fills the panel.
        const auto* frame = ghost ? ghost->Clone().Capability<IDOFrameRect>() : nullptr;
        if (!frame) continue;
        const TRect r = frame->GetFrameRect();
        FPanels[1]->setText(QStringLiteral("位置(%1,%2),ｻｲｽﾞ(%3,%4)")
                                .arg(FormatLength(r.Left), FormatLength(r.Top), FormatLength(r.Width()),
                                     FormatLength(r.Height())));
        return;
    }
}

void TfrmLayout::ShowPointer(QPoint sitePixel) {
    TDrawSite* site = Site();
    if (!site) return;
    // sitePixel is in the card widget's pixels, converted here to logical units.
    const TPoint p = site->DeviceToLogical(TPoint{sitePixel.x(), sitePixel.y()});
    FPanels[0]->setText(QStringLiteral("ﾏｳｽ(%1,%2)").arg(FormatLength(p.X), FormatLength(p.Y)));
    // The markers are clamped to the card, so a pointer off the card pins the marker to the nearer
    // end.
    FHRuler->SetMarker(std::clamp(p.X, 0, site->LogWidth()));
    FVRuler->SetMarker(std::clamp(p.Y, 0, site->LogHeight()));
}

QString TfrmLayout::StatusText(int panel) const {
    // Any index outside 0 to 5 gives an empty string.
    return panel >= 0 && panel < 6 ? FPanels[panel]->text() : QString();
}

// --- guides and grid

TSnapOffset TfrmLayout::SnapAt(TPoint p, bool altHeld) const {
    TDrawSite* site = Site();
    const TLabelData* d = DocumentSource ? DocumentSource() : nullptr;
    // With Alt held, no site or no document, the offset is empty and nothing snaps.
    if (altHeld || !site || !d) return {};
    // Converts kSnapPixels device pixels to logical units, so the snap distance on screen stays
    // the same at every zoom.
    const int32_t tolerance = site->DeviceToLogical(kSnapPixels);
    // Guides snap within the tolerance and the grid by its own rule; NearerSnap decides between
    // the two results.
    return NearerSnap(d->Guide().Snap(p, tolerance), d->Grid().Snap(p));
}

void TfrmLayout::PaintOverlay(TDrawSite& site) {
    TCanvas* canvas = site.Canvas();
    const TLabelData* d = DocumentSource ? DocumentSource() : nullptr;
    if (!canvas || !d) return;
    const int32_t w = site.LogWidth(), h = site.LogHeight();
    // An empty card gets no overlay, which also keeps dx and dy from dividing by zero.
    if (w <= 0 || h <= 0) return;
    // Device pixels: dotted pens and single dots stay one pixel at any zoom.
    const TPoint o = canvas->LPtoDP(TPoint{0, 0});
    const TPoint e = canvas->LPtoDP(TPoint{w, h});
    // A linear map from logical to device pixels through the two mapped corners, in 64-bit so that
    // x times the span cannot overflow. Example: o.X 10, e.X 410 and w 2000 map x = 500 to 10 +
    // 400 * 500 / 2000 = 110.
    const auto dx = [&](int64_t x) { return int32_t(o.X + (int64_t(e.X) - o.X) * x / w); };
    const auto dy = [&](int64_t y) { return int32_t(o.Y + (int64_t(e.Y) - o.Y) * y / h); };
    // The guard restores the DC state on every exit, so the text map mode set below does not carry
    // over into later drawing.
    const int saved = canvas->SaveDC();
    const auto restore = qScopeGuard([canvas, saved] { canvas->RestoreDC(saved); });
    canvas->SetMapMode(TMapMode::mmText);
    canvas->SetWindowOrg({0, 0});
    canvas->SetViewportOrg({0, 0});
    const TGrid& grid = d->Grid();
    // A spacing below one unit (a damaged document) shows no grid.
    const int32_t size = grid.Size();
    // No grid is drawn when neighbouring grid points would be less than two device pixels apart.
    // Example: a size of 50 at 0.03 pixels per unit spans 1 pixel, so nothing is drawn.
    if (grid.Visible() && size > 0 && dx(size) - dx(0) >= 2) {
        if (grid.LineShape()) {
            canvas->SetPen({TPenStyle::psDot, 1, TColor(0xC0C0C0)});
            // Lines start at 0 and step by size while below the card's width or height, so the far
            // edges get no line of their own.
            for (int64_t x = 0; x < w; x += size) {
                canvas->MoveTo(dx(x), o.Y);
                canvas->LineTo(dx(x), e.Y);
            }
            for (int64_t y = 0; y < h; y += size) {
                canvas->MoveTo(o.X, dy(y));
                canvas->LineTo(e.X, dy(y));
            }
        } else {
            canvas->SetBrush({TBrushStyle::bsSolid, TColor(0xFF0000)});
            for (int64_t y = 0; y < h; y += size)
                for (int64_t x = 0; x < w; x += size) canvas->FillRect({dx(x), dy(y), dx(x) + 1, dy(y) + 1});
        }
    }
    const TGuide& guides = d->Guide();
    const auto drawGuide = [&](TPoint g) {
        // A guide is a point with one coordinate set: X gives a vertical line at X, and Y a
        // horizontal line at Y. {0,0}, and a point with both set, draw nothing.
        if (g.X != 0 && g.Y == 0) {
            canvas->MoveTo(dx(g.X), o.Y);
            canvas->LineTo(dx(g.X), e.Y);
        } else if (g.Y != 0 && g.X == 0) {
            canvas->MoveTo(o.X, dy(g.Y));
            canvas->LineTo(e.X, dy(g.Y));
        }
    };
    if (guides.Visible()) {
        canvas->SetPen({TPenStyle::psDot, 1, TColor(0xFF0000)});
        for (int i = 0; i < guides.Count(); ++i)
            if (i != FGuideSlot) drawGuide(guides.Get(i));
    }
    // A new guide starts at -1 on its axis, and GuideOnCard keeps it hidden until it is over the
    // card.
    if (GuideDragging() && GuideOnCard(FGuidePos, {w, h})) {
        canvas->SetPen({TPenStyle::psSolid, 1, TColor(0xFF0000)});
        drawGuide(FGuidePos);
    }
    if (FPlacing) {
        // The area the new object will take.
        const TRect r = NormalizeRect({FPlaceFrom.X, FPlaceFrom.Y, FPlaceTo.X, FPlaceTo.Y});
        canvas->SetPen({TPenStyle::psDot, 1, TColor(0x000000)});
        canvas->SetBrush({TBrushStyle::bsClear, TColor(0)});
        canvas->Rectangle({dx(r.Left), dy(r.Top), dx(r.Right) + 1, dy(r.Bottom) + 1});
    }
}

bool TfrmLayout::BeginGuideDrag(bool horizontal) {
    TLabelData* d = DocumentSource ? DocumentSource() : nullptr;
    if (!d || !Site() || GuideDragging()) return false;
    TGuide& guides = d->Guide();
    // A free slot is needed. When none is free, the message states how many guides are set,
    // counting the slots that are not {0,0}.
    const int slot = guides.FirstFree();
    if (slot < 0) {
        int count = 0;
        for (int i = 0; i < guides.Count(); ++i) count += guides.Get(i) != TPoint{0, 0};
        if (TAppFrame* frame = AppFrame())
            frame->ShowMessage(QStringLiteral("ガイドは%1本までです").arg(count));
        return false;
    }
    FGuideHorizontal = horizontal;
    // With an old position of {0,0}, a cancelled new guide leaves its slot empty again.
    FGuideOld = {0, 0};
    FGuideSlot = slot;
    // -1 on the moving axis marks the guide as not yet on the card. It is stored at once, so the
    // slot is taken for the whole drag.
    FGuidePos = horizontal ? TPoint{0, -1} : TPoint{-1, 0};
    guides.Set(slot, FGuidePos);
    return true;
}

void TfrmLayout::BeginGuideMove(int slot) {
    TLabelData* d = DocumentSource ? DocumentSource() : nullptr;
    if (!d || GuideDragging() || slot < 0 || slot >= d->Guide().Count()) return;
    FGuideSlot = slot;
    // The old and live positions start equal, so a cancelled move puts the guide back.
    FGuideOld = FGuidePos = d->Guide().Get(slot);
    // A guide with X zero is horizontal and moves along Y.
    FGuideHorizontal = FGuideOld.X == 0;
    InvalidateGuideLine();
}

void TfrmLayout::InvalidateGuideLine() {
    // Repaints the whole site, because the old and new guide lines can be anywhere on it.
    if (TDrawSite* site = Site()) site->Invalidate();
}

TPoint TfrmLayout::LogicalFromGlobal(QPoint global) const {
    TDrawSite* site = Site();
    QWidget* view = FCardView->widget();
    if (!site || !view) return {};
    const QPoint p = view->mapFromGlobal(global);
    return site->DeviceToLogical(TPoint{p.x(), p.y()});
}

void TfrmLayout::MoveGuideDrag(TPoint p, bool exact) {
    TDrawSite* site = Site();
    if (!GuideDragging() || !site) return;
    // Only the coordinate across the guide counts: Y for a horizontal guide, X for a vertical one.
    const int32_t v = GuidePosition(FGuideHorizontal ? p.Y : p.X, exact);
    FGuidePos = FGuideHorizontal ? TPoint{0, v} : TPoint{v, 0};
    InvalidateGuideLine();
    // Shows the guide's position text 32 pixels above the cursor, only while the form is visible.
    if (isVisible()) QToolTip::showText(QCursor::pos() + QPoint(0, -32), GuideHintText(), this);
}

QString TfrmLayout::GuideHintText() const {
    TDrawSite* site = Site();
    return site ? GuideHint(FGuidePos, {site->LogWidth(), site->LogHeight()}) : QString();
}

void TfrmLayout::EndGuideDrag(bool drop) {
    TLabelData* d = DocumentSource ? DocumentSource() : nullptr;
    TDrawSite* site = Site();
    const int slot = FGuideSlot;
    // The slot index is cleared before the document is touched, so every exit below ends the drag.
    FGuideSlot = -1;
    QToolTip::hideText();
    if (!d || slot < 0) return;
    TGuide& guides = d->Guide();
    if (!drop || !site) {
        // A cancel, or a missing site, puts back what the slot held before, which is {0,0} for a
        // new guide.
        guides.Set(slot, FGuideOld);
    } else {
        guides.Set(slot, FGuidePos);
        // Dropping a guide turns guides on. After Clip against the card, visibility follows the
        // enabled flag as it then stands.
        guides.SetEnabled(true);
        guides.Clip({0, 0, site->LogWidth(), site->LogHeight()});
        guides.SetVisible(guides.Enabled());
        d->SetModified(true);
    }
    InvalidateGuideLine();
    UpdateCommands();
}

void TfrmLayout::ToggleGuideBar() {
    TLabelData* d = DocumentSource ? DocumentSource() : nullptr;
    TDrawSite* site = Site();
    if (!d || !site) return;
    TGuide& guides = d->Guide();
    const bool on = !guides.Enabled();
    guides.SetEnabled(on);
    guides.SetVisible(on);
    // Turning guides on when none are set adds one horizontal and one vertical guide through the
    // card's centre.
    if (on && guides.IsEmpty()) {
        guides.Set(0, {0, site->LogHeight() / 2});
        guides.Set(1, {site->LogWidth() / 2, 0});
    }
    // The document is marked modified whether guides were turned on or off.
    d->SetModified(true);
    site->Invalidate();
}

void TfrmLayout::ToggleSnapToGrid() {
    if (TLabelData* d = DocumentSource ? DocumentSource() : nullptr) {
        d->Grid().SetEnabled(!d->Grid().Enabled());
        d->SetModified(true);
    }
}

void TfrmLayout::EditGrid() {
    TLabelData* d = DocumentSource ? DocumentSource() : nullptr;
    // The document is marked modified only when the grid dialog was accepted.
    if (!d || !TfrmGrid::Execute(d->Grid(), this)) return;
    d->SetModified(true);
    if (TDrawSite* site = Site()) site->Invalidate();
}

// --- commands on the selection

void TfrmLayout::AlignSelection(int type) {
    TDOList selected;
    SelectedObjects(selected);
    // The handles are rebuilt only when AlignObjects reports a change.
    if (AlignObjects(selected, type)) SelectionMoved();
}

void TfrmLayout::PlaceSelection(int mode) {
    TDrawSite* site = Site();
    if (!site) return;
    TDOList selected;
    site->SelectedObjects(selected);
    const TPoint size{site->LogWidth(), site->LogHeight()};
    // The face starts as the whole card rectangle and is replaced only by a face of the same size.
    TRegion face = TRegion::FromRect({0, 0, size.X, size.Y});
    const TLabelData* d = DocumentSource ? DocumentSource() : nullptr;
    if (const TPaperInfo* paper = d ? d->Paper() : nullptr) {
        TFaceInfo info;
        paper->GetFaceInfo(d->CurrentLabelNo(), info);
        const TRect outer = info.OuterRect();
        // The face shape where it matches the card (a turned card keeps its rectangle).
        if (outer.Width() == size.X && outer.Height() == size.Y)
            face = info.Region(nullptr, true).Translated(-outer.Left, -outer.Top);
    }
    if (PlaceObjects(selected, mode, size, face)) SelectionMoved();
}

void TfrmLayout::SelectionMoved() {
    // The handles were placed for the objects where they stood.
    if (TDrawSite* site = Site()) {
        // Hiding and showing the handles again puts them at the objects' new places.
        site->HideHandles();
        site->ShowHandles();
    }
    FCardView->UpdateEditActions();
}

bool TfrmLayout::NudgeSelection(int dx, int dy) {
    TDrawSite* site = Site();
    if (!site) return false;
    TDOList selected;
    site->SelectedObjects(selected);
    // Movement is confined to the card. False when nothing moved, and then the handles are left
    // alone.
    if (!NudgeObjects(selected, dx, dy, {0, 0, site->LogWidth(), site->LogHeight()})) return false;
    site->HideHandles();
    site->ShowHandles();
    return true;
}

void TfrmLayout::ApplyStyleChange(TStyleChange change) {
    TDOList selected;
    SelectedObjects(selected);
    if (selected.Count() == 0) return;
    if (ApplyStyle(selected, FStyleBar->ToolStyle(), change)) SelectionMoved();
    // Back to the card, whose edit keys (undo, delete, arrows) work only there.
    if (QWidget* view = FCardView->widget()) view->setFocus(Qt::OtherFocusReason);
}

void TfrmLayout::SplitTexts() {
    TDrawSite* site = Site();
    if (!site) return;
    TDOList selected;
    site->SelectedObjects(selected);
    if (SplitTextObjects(*site, selected, FStyleBar->ToolStyle())) {
        // After a split, circumference moving, parallel moving and stepping are all turned off,
        // which leaves free moving.
        MoveMode().CircumMove = MoveMode().ParallelMove = MoveMode().CircumPhased = false;
        UpdateMoveModeCommands();
        FCardView->UpdateEditActions();
    }
}

bool TfrmLayout::InsertImageFile(const QString& fileName, std::optional<TRect> area) {
    TDrawSite* site = Site();
    if (!site) return false;
    // Made through TLOCreator instead of the designer, so the picture comes from the file and not
    // from a property dialog.
    std::unique_ptr<TDrawObject> made = TLOCreator().NewObject(QStringLiteral("TLOImage"));
    auto* image = dynamic_cast<TLOImage*>(made.get());
    if (!image) return false;
    TPictureEx picture;
    // A file that cannot be loaded is reported to the frame, and nothing is added.
    try {
        LoadImageFile(picture, fileName);
    } catch (const std::exception& e) {
        if (TAppFrame* frame = AppFrame()) frame->HandleException(e);
        return false;
    }
    image->SetPicture(picture);
    image->FitToPicture();
    // Natural size, but never beyond the card; centred on it.
    const TRect r = image->FrameRect();
    const int32_t w = site->LogWidth(), h = site->LogHeight();
    // At least 1, so the ratios below never divide by zero.
    int32_t iw = std::max(r.Width(), 1), ih = std::max(r.Height(), 1);
    if (iw > w || ih > h) {
        // Scaled by the smaller ratio, which keeps the aspect: a 4000x2000 image on a 1000x1000
        // card gives k = 0.25 and a size of 1000x500.
        const double k = std::min(double(w) / iw, double(h) / ih);
        iw = std::max(1, int32_t(iw * k));
        ih = std::max(1, int32_t(ih * k));
    }
    if (!area) {
        // With no area (the direct path), the image is centred on the card.
        image->SetRect(Bounds((w - iw) / 2, (h - ih) / 2, iw, ih));
    } else {
        // A zero-width or zero-height area is a click point, as the event filter builds it.
        const bool dragged = area->Width() > 0 && area->Height() > 0;
        TPoint size{iw, ih};
        if (!dragged) {
            // A click: a photo the size of a portrait on the card, no more than half of it.
            const TRect half =
                PlacedFrame(size, {0, 0, w / 2, h / 2}, {w, h}, iw > w / 2 || ih > h / 2, true);
            size = {std::max<int32_t>(half.Width(), 1), std::max<int32_t>(half.Height(), 1)};
        }
        image->SetRect(PlacedFrame(size, *area, {w, h}, dragged, true));
    }
    // Ownership passes to the site; placed refers to the object the site now holds.
    TDrawObject& placed = site->Adopt(std::move(made));
    site->PlaceObject(placed);
    // Recorded as one undo step with a fixed caption.
    auto record = std::make_unique<TDOAddAction>(placed, *site);
    record->SetCaption(QStringLiteral("イメージファイル"));
    ActionList().Add(std::move(record));
    // The new image becomes the only selected object.
    site->SelectAll(false);
    placed.SetSelected(true);
    site->RefreshHandles();
    FCardView->UpdateEditActions();
    return true;
}

// --- profile selector

void TfrmLayout::FillProfileSelector() {
    // Rebuilt from scratch each time. The box is disabled when there is no active database.
    FProfileBox->clear();
    TProfileDB2* db = ProfileDBSource ? ProfileDBSource() : nullptr;
    FProfileBox->setEnabled(db && db->Active());
    if (!db || !db->Active()) return;
    const TLabelData* d = DocumentSource ? DocumentSource() : nullptr;
    int current = -1;
    try {
        const int count = db->Count();
        for (int i = 0; i < count; ++i) {
            TProfileInfo2 profile;
            db->ReadHeader(i, profile);
            FProfileBox->addItem(ProfileSelectorText(i, profile));
            // An item is checked when the profile's first value is not empty.
            FProfileBox->setItemData(i, profile.GetValue(0).isEmpty() ? Qt::Unchecked : Qt::Checked,
                                     Qt::CheckStateRole);
            FProfileBox->setItemData(i, FProfileBox->itemText(i), Qt::ToolTipRole);
            // The document's own profile shows as chosen, also after reopening it.
            if (current < 0 && d && d->Profile().Guid() != TGUID{} && profile.SameProfile(d->Profile()))
                current = i;
        }
    } catch (const std::exception&) {
        // A database that cannot be read lists what it could.
    }
    // Stays -1, meaning no current item, when the document's profile has a null GUID or is not in
    // the list.
    FProfileBox->setCurrentIndex(current);
}

void TfrmLayout::ChooseProfile(int index) {
    TProfileDB2* db = ProfileDBSource ? ProfileDBSource() : nullptr;
    TLabelData* d = DocumentSource ? DocumentSource() : nullptr;
    TDrawSite* site = Site();
    // A negative index (no item) does nothing.
    if (!db || !d || !site || index < 0) return;
    TProfileInfo2 profile;
    db->Read(index, profile);
    d->SetProfile(profile);
    d->SetModified(true);
    // The chosen profile is read in full, stored in the document, and then applied to the card's
    // fields.
    ApplyProfileToCard(*site, d->Profile());
}

// --- events of the card

bool TfrmLayout::eventFilter(QObject* watched, QEvent* event) {
    TDrawSite* site = Site();
    // Only the card widget is handled here, and only while a site exists; all other events go to
    // the base class.
    if (!site || watched != FCardView->widget()) return QMainWindow::eventFilter(watched, event);
    TLabelData* d = DocumentSource ? DocumentSource() : nullptr;
    const auto logicalAt = [site](const QMouseEvent* mouse) {
        const QPoint p = mouse->position().toPoint();
        return site->DeviceToLogical(TPoint{p.x(), p.y()});
    };
    // While a kind is armed, mouse presses, moves and releases are all consumed, so the site never
    // sees them.
    if (!FArmedKind.isEmpty()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Any button other than the left one cancels the placement.
            if (mouse->button() != Qt::LeftButton) {
                CancelPlacement();
                return true;
            }
            FPlacing = true;
            // Both ends start at the snapped press point.
            FPlaceFrom = FPlaceTo = SnapPoint(logicalAt(mouse));
            return true;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            ShowPointer(mouse->position().toPoint());
            if (FPlacing) {
                FPlaceTo = SnapPoint(logicalAt(mouse));
                site->Invalidate();
            }
            return true;
        }
        case QEvent::MouseButtonRelease: {
            if (!FPlacing) return true;
            FPlaceTo = SnapPoint(logicalAt(static_cast<QMouseEvent*>(event)));
            const TPoint span =
                site->LogicalToDevice(TPoint{FPlaceTo.X - FPlaceFrom.X, FPlaceTo.Y - FPlaceFrom.Y});
            // Both sides must span at least kPlaceDragPixels device pixels. For example, a drag of
            // 20 by 2 pixels counts as a click at the press point.
            const bool dragged = std::abs(span.X) >= kPlaceDragPixels && std::abs(span.Y) >= kPlaceDragPixels;
            const TRect area = dragged ? NormalizeRect({FPlaceFrom.X, FPlaceFrom.Y, FPlaceTo.X, FPlaceTo.Y})
                                       : TRect{FPlaceFrom.X, FPlaceFrom.Y, FPlaceFrom.X, FPlaceFrom.Y};
            // Copied because CancelPlacement clears FArmedKind.
            const QString kind = FArmedKind;
            CancelPlacement();
            // The dialog opens once the press is over.
            QTimer::singleShot(0, this, [this, kind, area] {
                try {
                    // Errors are handled as in AddCommand's slot, and the commands are refreshed
                    // afterwards.
                    PlaceKind(kind, area);
                } catch (const std::exception& e) {
                    if (TAppFrame* frame = AppFrame()) frame->HandleException(e);
                }
                UpdateCommands();
            });
            return true;
        }
        // Double clicks are swallowed while a kind is armed.
        case QEvent::MouseButtonDblClick:
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                CancelPlacement();
                return true;
            }
            // Other keys fall through to the nudge handling below.
            break;
        case QEvent::FocusOut:
        case QEvent::WindowDeactivate:
            // Losing focus during a press cancels the placement. A tool that is still waiting for
            // its press stays armed.
            if (FPlacing) CancelPlacement();
            break;
        default:
            break;
        }
    }
    switch (event->type()) {
    case QEvent::ContextMenu:
        ShowContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys nudge by 10 units, or by 1 with Shift held.
        const int step = key->modifiers() & Qt::ShiftModifier ? 1 : 10;
        int dx = 0, dy = 0;
        switch (key->key()) {
        case Qt::Key_Left:
            dx = -step;
            break;
        case Qt::Key_Right:
            dx = step;
            break;
        case Qt::Key_Up:
            dy = -step;
            break;
        case Qt::Key_Down:
            dy = step;
            break;
        default:
            // Any other key goes on to the widget.
            return false;
        }
        NudgeSelection(dx, dy);
        // The scroll area must not scroll with the keys meant for the card.
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A guide is picked up only by a plain left press with no ghosts present and not over one
        // of the site's controls.
        if (mouse->button() != Qt::LeftButton || !d || GhostList().Count() > 0) return false;
        const QPoint p = mouse->position().toPoint();
        if (site->ControlAt({p.x(), p.y()})) return false;
        const TPoint l = site->DeviceToLogical(TPoint{p.x(), p.y()});
        // The hit tolerance is kGuideHitPixels device pixels, converted to logical units.
        const int slot = d->Guide().HitTest(l.X, l.Y, site->DeviceToLogical(kGuideHitPixels));
        if (slot < 0) return false;
        BeginGuideMove(slot);
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = mouse->position().toPoint();
        if (GuideDragging()) {
            MoveGuideDrag(site->DeviceToLogical(TPoint{p.x(), p.y()}),
                          mouse->modifiers() & Qt::ShiftModifier);
            ShowPointer(p);
            return true;
        }
        // With no button held, hovering near a guide shows the resize cursor across it: a vertical
        // guide (X set) gets the horizontal resize cursor.
        if (d && !(mouse->buttons() & Qt::LeftButton) && !site->ControlAt({p.x(), p.y()})) {
            const TPoint l = site->DeviceToLogical(TPoint{p.x(), p.y()});
            const int slot = d->Guide().HitTest(l.X, l.Y, site->DeviceToLogical(kGuideHitPixels));
            if (slot >= 0) {
                static_cast<QWidget*>(watched)->setCursor(d->Guide().Get(slot).X != 0 ? Qt::SizeHorCursor
                                                                                      : Qt::SizeVerCursor);
                ShowPointer(p);
                return true;
            }
        }
        // Elsewhere the site handles the move and sets its own cursor.
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (GuideDragging()) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            MoveGuideDrag(site->DeviceToLogical(TPoint{p.x(), p.y()}),
                          static_cast<QMouseEvent*>(event)->modifiers() & Qt::ShiftModifier);
            EndGuideDrag(true);
            return true;
        }
        return false;
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
        // Losing focus cancels a guide move and restores its old position; the event still goes
        // on.
        if (GuideDragging()) EndGuideDrag(false);
        return false;
    default:
        return false;
    }
}

} // namespace vellum
