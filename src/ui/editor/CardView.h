#pragma once
// The card view: one card of the current sheet on a draw site at a zoom of
// the user's choice. Edits stay on the site until the document asks for
// them (Commit); each edit is a step of the undo history, which starts
// afresh with every card shown or stored.

#include <QScrollArea>

#include <functional>
#include <memory>
#include <vector>

class QAction;

namespace vellum {

class TDrawObject;
class TDrawSite;
class TDrawSiteView;
class TLabelData;
class TListener;
class TStandardEditDSA;

class TCardView : public QScrollArea {
public:
    explicit TCardView(QWidget* parent = nullptr);
    ~TCardView() override;

    // Shows card (of the current sheet) afresh; pending edits are dropped,
    // so commit first.
    void ShowCard(TLabelData& document, int card);
    // Writes the site's objects back to the card when they were changed.
    void Commit(TLabelData& document);
    bool Modified() const;
    int Card() const { return FCard; }
    // The zoom chosen: a percentage, or 0 for the one that fits the view.
    int Zoom() const { return FZoom; }
    void SetZoom(int percent);
    // The percentage the card is drawn at.
    int EffectiveZoom() const;
    // Null until a card is shown (and while the card shown cannot be read).
    TDrawSite* Site() const;
    // Ctrl and the wheel: +1 to zoom in, -1 to zoom out.
    std::function<void(int direction)> OnZoomStep;
    // A card was put on a new site (its editor sets the site up).
    std::function<void(TLabelData& document)> OnCardShown;
    // Objects the editor put on the site that are not the card's own (the
    // paper's printed design); they are never written to the card.
    std::function<bool(const TDrawObject& object)> IsForeignObject;
    // The card's objects or the history changed (the window's unsaved mark follows).
    std::function<void()> OnEdited;
    // A right-click beside the card (global position).
    std::function<void(QPoint global)> OnContextMenu;

    // The edit commands on the shown card ("dsaUndo", "dsaCopy", ...); their
    // shortcuts work while the card has the focus.
    const std::vector<TStandardEditDSA*>& EditActions() const { return FEditActions; }
    QAction* EditAction(const QString& name) const;
    // Enables and names the commands for the card's state and the history.
    void UpdateEditActions();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // A press beside the card clears the selection.
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The zoom at which the card of logical size fills the view.
    int FitViewZoom(int logWidth, int logHeight) const;
    void ScheduleUpdate();

    TDrawSiteView* FView = nullptr;
    int FCard = -1;
    int FZoom = 100;
    std::vector<TStandardEditDSA*> FEditActions;
    std::unique_ptr<TListener> FSiteListener;
    bool FUpdatePending = false;
};

} // namespace vellum
