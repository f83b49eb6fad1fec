/*
 * Draws a document's current sheet scaled into the widget, with each card's face rendered once
 * into a cached image and reused on later repaints. ShowSheet copies the paper's size and placed
 * face rectangles (in sheet units) and empties the cache. Mapping turns sheet units into widget
 * pixels, either from the zoom or by fitting the sheet, and paintEvent throws away every cached
 * picture when that scale changes. The mouse and key handlers keep FDragSource, FDropTarget and
 * FHighlight in step during a drag from card to card, and report presses, double clicks, drops and
 * Ctrl+wheel steps through the On* callbacks.
 */
#include "ui/sheet/SheetCanvas.h"

#include "base/Exceptions.h"
#include "commands/CardImage.h"
#include "commands/PaperDesign.h"
#include "core/DOList.h"
#include "core/DrawObject.h"
#include "document/LabelData.h"
#include "paper/FaceInfo.h"
#include "paper/ImagePaperInfo.h"
#include "paper/PaperInfo.h"
#include "platform/ScreenDPI.h"
#include "render/CardRenderer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vellum {

namespace {
// Blank border in widget pixels around the sheet, counted both in the fitted scale and in the
// minimum size.
constexpr int kMargin = 16;
const QColor kCopyColour(40, 120, 255);
const QColor kMoveColour(240, 130, 20);
} // namespace

TSheetCanvas::TSheetCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pbSheet"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 200);
}

void TSheetCanvas::ShowSheet(TLabelData& document) {
    CancelDrag();
    FDocument = &document;
    FFaces.clear();
    FSheet = QSize();
    if (const TPaperInfo* paper = document.Paper()) {
        FSheet = QSize(paper->Width(), paper->Height());
        for (int i = 0; i < paper->FaceCount(); ++i) {
            const TRect r = paper->FacePlacedRect(i);
            // QRect(QPoint, QPoint) includes both corners, so the paper's exclusive Right and
            // Bottom are stepped back by one to cover the same area; Left 0 and Right 100 still
            // give a width of 100.
            FFaces.push_back(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)));
        }
    }
    // Keeps the document's current label inside the card range; with no cards, max(0, -1) makes
    // the range 0..0, so clamp's precondition holds.
    FCurrent = std::clamp(document.CurrentLabelNo(), 0, std::max(0, CardCount() - 1));
    FRenderCount = 0;
    // Passing -1 also resizes the cache to the new face count.
    InvalidateCard(-1);
    SetZoom(FZoom);
}

void TSheetCanvas::InvalidateCard(int card) {
    // Cards designed alike all show card 0's design.
    const bool all = card < 0 || !FDocument || !FDocument->SeparatelyDesign();
    if (all) {
        FPictures.assign(FFaces.size(), QImage());
    } else if (size_t(card) < FPictures.size()) {
        FPictures[size_t(card)] = QImage();
    }
    update();
}

void TSheetCanvas::SetCurrentCard(int card) {
    FCurrent = card;
    update();
}

void TSheetCanvas::SetZoom(int percent) {
    FZoom = std::max(0, percent);
    // Larger than the view, the scroll area around it scrolls.
    if (FZoom == 0 || FSheet.isEmpty()) {
        setMinimumSize(200, 200);
    } else {
        // There are 254 units to the inch: at 100% and 96 dpi, s = 100 * 96 / 25400 ≈ 0.378 pixels
        // per unit, so a sheet 2100 units wide needs about 794 pixels plus the two margins; each
        // side is capped at 30000 pixels.
        const double s = FZoom * logicalDpiY() / (100.0 * 254);
        setMinimumSize(int(std::min(FSheet.width() * s, 30000.0)) + 2 * kMargin,
                       int(std::min(FSheet.height() * s, 30000.0)) + 2 * kMargin);
    }
    update();
}

int TSheetCanvas::EffectiveZoom() const {
    // A fixed zoom is returned as it is, and fit mode with no sheet reports 100. Otherwise the
    // fitted scale is turned back into a percentage by inverting the formula in SetZoom: 0.378 at
    // 96 dpi gives 100.
    if (FZoom != 0 || FSheet.isEmpty()) return FZoom ? FZoom : 100;
    return int(std::lround(Mapping().m11() * 100.0 * 254 / std::max(1, logicalDpiY())));
}

QTransform TSheetCanvas::Mapping() const {
    if (FSheet.isEmpty()) return {};
    const double sx = double(width() - 2 * kMargin) / FSheet.width();
    const double sy = double(height() - 2 * kMargin) / FSheet.height();
    // Fit mode takes the smaller of the two axis ratios so the whole sheet is visible; the 0.0001
    // floor keeps the transform invertible when the widget is no bigger than its margins.
    const double s = FZoom ? FZoom * logicalDpiY() / (100.0 * 254) : std::max(0.0001, std::min(sx, sy));
    // A sheet smaller than the widget is centred; a larger one starts at the margin and scrolls.
    const double left = std::max(double(kMargin), (width() - FSheet.width() * s) / 2);
    const double top = std::max(double(kMargin), (height() - FSheet.height() * s) / 2);
    return QTransform(s, 0, 0, s, left, top);
}

int TSheetCanvas::CardAt(QPoint point) const {
    bool invertible = false;
    const QTransform back = Mapping().inverted(&invertible);
    if (!invertible) return -1;
    // The point is mapped back into sheet units, and the first face that contains it wins.
    const QPoint p = back.map(QPointF(point)).toPoint();
    for (size_t i = 0; i < FFaces.size(); ++i)
        if (FFaces[i].contains(p)) return int(i);
    return -1;
}

QRect TSheetCanvas::CardRect(int card) const {
    if (card < 0 || card >= CardCount()) return {};
    return Mapping().mapRect(FFaces[size_t(card)]);
}

// Callers must pass a card in range, with FDocument and its paper set; paintEvent checks the
// document and paper before calling.
const QImage& TSheetCanvas::Picture(int card) {
    QImage& picture = FPictures[size_t(card)];
    if (!picture.isNull()) return picture;
    TLabelData& d = *FDocument;
    const TPaperInfo& paper = *d.Paper();
    // Device pixels per unit, as a zoom over the screen's resolution.
    const int scale = std::max(1, int(std::lround(FPictureScale * 254 * 100 / ScreenDPI())));
    // Counted before rendering, so a card that fails to read also counts as a miss.
    ++FRenderCount;
    try {
        TFaceInfo face;
        paper.GetFaceInfo(card, face);
        TOwnedDOList objects;
        d.LoadCard(card, objects);
        // The paper's printed design lies under the card's own objects.
        AppendPaperDesign(d.ImagePaperInfo(), paper, card, objects);
        RenderObjectsToBitmap(face, objects, picture, scale);
    } catch (const EReadError&) {
        // The other cards still show; this one says it cannot be read.
        picture = UnreadableCardImage(CardPixelSize(d, card, scale, ScreenDPI()));
    }
    return picture;
}

void TSheetCanvas::paintEvent(QPaintEvent* event) {
    if (FSheet.isEmpty() || !FDocument || !FDocument->Paper()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QTransform map = Mapping();
    // Includes the device pixel ratio so pictures match device pixels; in fit mode, resizing the
    // widget changes this and rebuilds every picture.
    const double scale = map.m11() * devicePixelRatioF();
    if (scale != FPictureScale) {
        FPictureScale = scale;
        FPictures.assign(FFaces.size(), QImage());
    }
    const QRect sheet = map.mapRect(QRect(QPoint(0, 0), FSheet));
    // A dark copy offset by 3 pixels serves as the sheet's shadow.
    painter.fillRect(sheet.translated(3, 3), QColor(60, 60, 60));
    painter.fillRect(sheet, Qt::white);
    for (int i = 0; i < CardCount(); ++i) {
        const QRect face = map.mapRect(FFaces[size_t(i)]);
        // Faces outside the repainted area (grown by 3 pixels to take in the frame and highlight)
        // are skipped, so their pictures are not rendered.
        if (!event->rect().intersects(face.adjusted(-3, -3, 3, 3))) continue;
        painter.drawImage(face, Picture(i));
        const bool current = i == FCurrent;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(current ? QColor(0, 90, 220) : QColor(170, 170, 170), current ? 2 : 1));
        painter.drawRect(face);
        if (i == FDropTarget) {
            const QColor colour = FHighlight == 2 ? kMoveColour : kCopyColour;
            QColor fill = colour;
            fill.setAlpha(60);
            painter.fillRect(face, fill);
            painter.setPen(QPen(colour, 3, Qt::DashLine));
            painter.drawRect(face.adjusted(1, 1, -1, -1));
        }
    }
}

void TSheetCanvas::wheelEvent(QWheelEvent* event) {
    if ((event->modifiers() & Qt::ControlModifier) && OnZoomStep) {
        // One step per wheel event, whatever the size of the delta.
        if (const int dy = event->angleDelta().y(); dy != 0) OnZoomStep(dy > 0 ? 1 : -1);
        event->accept();
        return;
    }
    // Ignored so that the enclosing scroll area scrolls instead.
    event->ignore();
}

void TSheetCanvas::SetDropTarget(int card, int highlight) {
    // Avoids a repaint when nothing changes.
    if (card == FDropTarget && highlight == FHighlight) return;
    FDropTarget = card;
    // With no target there is no highlight, so Highlight() reads 0.
    FHighlight = card < 0 ? 0 : highlight;
    update();
}

void TSheetCanvas::CancelDrag() {
    FDragSource = -1;
    SetDropTarget(-1, 0);
}

void TSheetCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int card = CardAt(event->position().toPoint());
    // Every left press resets the drag; one starts only on a card, and only while dragging is
    // enabled.
    FDragSource = -1;
    if (card < 0) return;
    SetCurrentCard(card);
    if (OnCardPressed) OnCardPressed(card);
    if (FDragEnabled) FDragSource = card;
}

void TSheetCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (FDragSource < 0 || !(event->buttons() & Qt::LeftButton)) return;
    const int card = CardAt(event->position().toPoint());
    const bool move = event->modifiers() & Qt::ShiftModifier;
    // Pointing back at the source card or at no card clears the highlight; Shift chooses move (2)
    // over copy (1).
    SetDropTarget(card == FDragSource ? -1 : card, move ? 2 : 1);
}

void TSheetCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || FDragSource < 0) return;
    const int source = FDragSource;
    const int target = CardAt(event->position().toPoint());
    const bool move = event->modifiers() & Qt::ShiftModifier;
    // The drag state is already cleared when OnCardDropped runs.
    CancelDrag();
    if (target >= 0 && target != source && OnCardDropped) OnCardDropped(source, target, move);
}

void TSheetCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first press of a double click may have started a drag; it is dropped here.
    CancelDrag();
    const int card = CardAt(event->position().toPoint());
    if (card >= 0 && OnCardOpened) OnCardOpened(card);
}

void TSheetCanvas::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && FDragSource >= 0) {
        CancelDrag();
        event->accept();
        return;
    }
    // Pressing Shift during a drag turns the highlight into a move at once, without waiting for
    // the mouse to move.
    if (FDragSource >= 0 && FDropTarget >= 0 && event->key() == Qt::Key_Shift) SetDropTarget(FDropTarget, 2);
    QWidget::keyPressEvent(event);
}

} // namespace vellum
