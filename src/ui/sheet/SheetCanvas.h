#pragma once
// The drawing of a whole sheet: the paper, every card in its place with its
// objects and the paper's printed design, the current card and the card a
// dragged design would land on. Each card's picture is kept until the card
// changes or the zoom does, so a repaint only places pictures.

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

namespace vellum {

class TLabelData;

class TSheetCanvas : public QWidget {
public:
    explicit TSheetCanvas(QWidget* parent = nullptr);

    // Takes the document's current sheet; every card picture is made anew.
    void ShowSheet(TLabelData& document);
    // Card's picture is made anew when next drawn; -1: every card's.
    void InvalidateCard(int card);
    int CardCount() const { return int(FFaces.size()); }
    int CurrentCard() const { return FCurrent; }
    void SetCurrentCard(int card);
    // The card under a point of the widget, or -1.
    int CardAt(QPoint point) const;
    // The widget rectangle card is drawn in.
    QRect CardRect(int card) const;

    // A percentage of the sheet's real size, or 0 for the one that fits.
    int Zoom() const { return FZoom; }
    void SetZoom(int percent);
    int EffectiveZoom() const;

    // Designs may be dragged from card to card.
    void SetDragEnabled(bool enabled) { FDragEnabled = enabled; }
    // The card a drag started on and the one highlighted under it (-1: none);
    // the highlight is 1 for a copy and 2 for a move (Shift held).
    int DragSource() const { return FDragSource; }
    int DropTarget() const { return FDropTarget; }
    int Highlight() const { return FHighlight; }
    // Pictures made since the sheet was shown: how often the cache missed.
    int RenderCount() const { return FRenderCount; }

    std::function<void(int card)> OnCardPressed;
    std::function<void(int card)> OnCardOpened;
    std::function<void(int source, int target, bool move)> OnCardDropped;
    std::function<void(int direction)> OnZoomStep;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTransform Mapping() const;
    // The card's picture at the current scale, made when missing.
    const QImage& Picture(int card);
    void SetDropTarget(int card, int highlight);
    void CancelDrag();

    TLabelData* FDocument = nullptr;
    QSize FSheet;
    std::vector<QRect> FFaces; // placed rectangles in sheet units
    std::vector<QImage> FPictures;
    double FPictureScale = 0; // device pixels per unit the pictures were made at
    int FCurrent = 0;
    int FZoom = 0;
    bool FDragEnabled = false;
    int FDragSource = -1;
    int FDropTarget = -1;
    int FHighlight = 0;
    int FRenderCount = 0;
};

} // namespace vellum
