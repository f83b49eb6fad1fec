#pragma once
// The card editor: the card view with rulers, guides and grid, the tool
// palette, the style tool bar, the profile selector and the status bar,
// and the editor's commands. Hosted by the main window, which shows the
// card and commits it through the card view.

#include "core/SnapOffset.h"
#include "editing/StyleToolSpec.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;

namespace vellum {

class TCardView;
class TDOList;
class TDrawSite;
class TLabelData;
class TListener;
class TProfileDB2;
class TRuler;
class TStyleToolBar;

class TfrmLayout : public QMainWindow {
public:
    explicit TfrmLayout(QWidget* parent = nullptr);
    ~TfrmLayout() override;

    TCardView& CardView() const { return *FCardView; }
    TStyleToolBar& StyleBar() const { return *FStyleBar; }
    TRuler& Ruler(Qt::Orientation orientation) const;
    // The command of that name ("actText", "actGrid", ...), or null.
    QAction* Action(const QString& name) const;

    // The document shown, asked for whenever needed (the main window's session).
    std::function<TLabelData*()> DocumentSource;
    // The profile database the selector lists; none leaves it empty.
    std::function<TProfileDB2*()> ProfileDBSource;
    // A zoom command: a percentage or 0 for automatic.
    std::function<void(int zoom)> OnZoom;
    // Opens the profile manager; true when a profile was chosen for the document.
    std::function<bool()> OnManageProfiles;
    // Asks for an image file to place; the window's file dialog unless replaced.
    std::function<QString()> AskImageFile;

    // The side panel: the front and back of the card (through OnSwitchSide) and links to the
    // window's commands named ("actProfileManager", "actTemplate", ...), looked up by command.
    void CreateSidePanel(const std::function<QAction*(const QString& name)>& command);
    // Shows sheet 0 (front) or 1 (back) in the editor.
    std::function<void(int sheet)> OnSwitchSide;
    // Checks the front or back button for the sheet shown.
    void ShowSide(int sheet, bool hasBack);

    // The editor's entries in the main window's menus: the insert menu lists each kind once.
    void AddInsertCommands(QMenu& menu) const;
    // The card's right-click menu: the edit commands, the order and the properties.
    void FillContextMenu(QMenu& menu) const;
    void ShowContextMenu(QPoint global);
    void AddZoomCommands(QMenu& menu) const;
    QMenu* CreateLayoutMenu(QMenuBar& bar) const;

    // The text of status panel 0 to 5.
    QString StatusText(int panel) const;
    // Enables commands for the selection and the kinds registered.
    void UpdateCommands();

    // --- guides and grid
    // The snap of a dragged point: none while Alt is held.
    TSnapOffset SnapAt(TPoint p, bool altHeld) const;
    // A press on a ruler: a new horizontal (from the horizontal ruler) or
    // vertical guide follows the pointer; false with the message when all
    // slots are taken.
    bool BeginGuideDrag(bool horizontal);
    // Starts dragging the guide in slot.
    void BeginGuideMove(int slot);
    // The pointer at logical p; exact (Shift) keeps tenths of millimetres.
    void MoveGuideDrag(TPoint p, bool exact);
    // Drops the guide (deleted when off the card), or puts it back.
    void EndGuideDrag(bool drop);
    bool GuideDragging() const { return FGuideSlot >= 0; }
    // The hint shown while a guide is dragged.
    QString GuideHintText() const;
    void ToggleGuideBar();
    void ToggleSnapToGrid();
    void EditGrid();

    // --- commands on the selection
    void AlignSelection(int type);
    void PlaceSelection(int mode);
    // Arrow keys: 10 units, 1 with Shift; no undo step.
    bool NudgeSelection(int dx, int dy);
    void ChooseProfile(int index);
    // Places the picture of an image file on the card, centred and no larger
    // than the card (or in the area picked: see PlaceKind), as one undo step;
    // the message names the file when it cannot be read.
    bool InsertImageFile(const QString& fileName, std::optional<TRect> area = std::nullopt);

    // --- placing new objects where the user clicks or drags
    // The next press on the card places an object of the kind; Escape or the
    // select tool gives up.
    void ArmPlacement(const QString& kind);
    void CancelPlacement();
    QString ArmedKind() const { return FArmedKind; }
    // Creates an object of the kind with its top-left corner at the area's
    // (logical units); a dragged area is filled by objects that do not size
    // themselves, and a photo gets at most half the card for a click.
    bool PlaceKind(const QString& kind, const TRect& area);
    void FillProfileSelector();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateCommands();
    void CreatePalette();
    void CreateStatusBar();
    QAction* AddCommand(const char* name, const QString& caption, const std::function<void()>& run,
                        const QKeySequence& shortcut = {});
    QAction* AddKindCommand(const char* name, const QString& caption, const QString& kind);
    void CreateKind(const QString& kind);
    // A new site: hooks for painting, the pointer, the selection and keys.
    void AttachSite();
    // The paper's printed design for the card, behind the card's objects.
    void PlaceDesign(TDrawSite& site, const TLabelData& document);
    void PaintOverlay(TDrawSite& site);
    void SelectionChanged();
    void ScheduleSelectionUpdate();
    void ShowPointer(QPoint sitePixel);
    void ShowZoom();
    void ApplyStyleChange(TStyleChange change);
    void SelectionMoved();
    void SplitTexts();
    void UpdateMoveModeCommands();
    void SetMoveMode(const std::function<void()>& change);
    void InvalidateGuideLine();
    TPoint LogicalFromGlobal(QPoint global) const;
    void SelectedObjects(TDOList& list) const;
    TDrawSite* Site() const;

    // The frame of the object being dragged, in the status bar as it goes.
    void ShowDraggedFrame();
    TCardView* FCardView;
    QString FArmedKind;
    bool FPlacing = false;
    TPoint FPlaceFrom, FPlaceTo;
    TRuler* FHRuler;
    TRuler* FVRuler;
    TStyleToolBar* FStyleBar;
    QComboBox* FProfileBox;
    QLabel* FPanels[6] = {};
    std::unique_ptr<TListener> FSiteListener;
    std::vector<std::pair<QAction*, QString>> FKindCommands;
    bool FSelectionPending = false;
    int FGuideSlot = -1;
    TPoint FGuideOld; // the slot's value before the drag
    TPoint FGuidePos; // where the dragged guide is now
    bool FGuideHorizontal = false;
    static constexpr int32_t kDesignLayer = -50;
    static inline int SPositionMode = 0;
    static inline int SAlignMode = 0;
};

} // namespace vellum
