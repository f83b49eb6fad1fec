#pragma once
// The card view: one card of the current sheet on a draw site at a zoom of
// the user's choice. Edits stay on the site until the document asks for
// them (Commit).

#include <QScrollArea>

#include <functional>

namespace vellum {

class TDrawSite;
class TDrawSiteView;
class TLabelData;

class TCardView : public QScrollArea {
public:
    explicit TCardView(QWidget* parent = nullptr);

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

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // The zoom at which the card of logical size fills the view.
    int FitZoom(int logWidth, int logHeight) const;

    TDrawSiteView* FView = nullptr;
    int FCard = -1;
    int FZoom = 100;
};

} // namespace vellum
