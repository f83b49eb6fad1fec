#pragma once
// The sheet view: the whole sheet at a zoom with tabs for the document's
// sheets, where the user picks the current card, copies, moves and clears
// card designs (by the clipboard or by dragging one card onto another) and
// manages the sheets.

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QScrollArea;
class QTabBar;
class QMenu;
class QToolBar;

namespace vellum {

class TClipboardNotify;
class TDocumentSession;
class TLabelData;
class TSheetCanvas;
class TSheetCommands;

class TfrmSheet : public QWidget {
public:
    explicit TfrmSheet(TDocumentSession& session, QWidget* parent = nullptr);
    ~TfrmSheet() override;

    TSheetCommands& Commands() const { return *FCommands; }
    TSheetCanvas& Canvas() const { return *FCanvas; }
    QTabBar& Tabs() const { return *FTabs; }
    // The command of that name ("actCopy", ...), or null.
    QAction* Action(const QString& name) const;
    // The commands of the edit menu while the sheet is shown, null for a separator.
    std::vector<QAction*> EditMenuActions() const;
    // The right-click menu at a point of the sheet (its pixels): the card
    // there becomes current, then its commands, opening it and the zoom.
    void FillContextMenu(QMenu& menu, QPoint at);

    // Shows the document's current sheet afresh; the undo history starts anew.
    void ShowSheet();
    int CurrentCard() const;
    void SetCurrentCard(int card);
    int Zoom() const;
    void SetZoom(int percent);
    int EffectiveZoom() const;
    // Enabled states and captions for the document as it is.
    void UpdateActions();

    // The main window's commands the view's buttons run ("actNew", ...).
    std::function<QAction*(const QString& name)> CommandSource;
    // The dialogs, replaceable for tests: the chosen position or -1; the new name or empty.
    std::function<int(const QStringList& names)> AskCopyPosition;
    std::function<int(const QStringList& names, int current)> AskMovePosition;
    std::function<QString(const QString& name)> AskSheetName;

    std::function<void(int card)> OnCardSelected;
    std::function<void(int card)> OnCardOpened;
    // The sheets or the current sheet changed.
    std::function<void()> OnSheetsChanged;
    std::function<void(int direction)> OnZoomStep;
    std::function<void()> OnZoomChanged;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QAction* AddAction(const char* name, const QString& caption, const QKeySequence& shortcut = {});
    void CreateActions();
    QToolBar* CreateToolBar();
    void FillTabs();
    // Runs a sheet command and shows the sheet it left current.
    void SheetCommand(const std::function<void()>& command);
    void CardChanged(int card);
    void SwitchSide(int sheet);

    TDocumentSession& FSession;
    std::unique_ptr<TSheetCommands> FCommands;
    TSheetCanvas* FCanvas;
    QScrollArea* FScroll;
    QTabBar* FTabs;
    QActionGroup* FZooms;
    TClipboardNotify* FClipboard;
    bool FFilling = false;
};

} // namespace vellum
