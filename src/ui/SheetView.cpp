/*
 * Draws the whole sheet scaled and centred in the widget, with each card's image in its face and
 * the current card outlined. ShowSheet builds the face rectangles and card images. Mapping turns
 * sheet units into pixels, and painting and hit testing both use it. The zoom is either a fixed
 * percentage, which sets a minimum size that a surrounding scroll area can scroll, or 0 to fit the
 * widget. Until ShowSheet has seen a paper, nothing is painted.
 */
#include "ui/SheetView.h"

#include "base/Exceptions.h"
#include "commands/CardImage.h"
#include "document/LabelData.h"
#include "paper/PaperInfo.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace vellum {

namespace {
constexpr int kMargin = 16;
}

TSheetView::TSheetView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmSheet"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
    setMinimumSize(200, 200);
}

void TSheetView::ShowSheet(TLabelData& document) {
    FFaces.clear();
    FImages.clear();
    FSheet = QSize();
    if (const TPaperInfo* paper = document.Paper()) {
        FSheet = QSize(paper->Width(), paper->Height());
        const bool separately = document.SeparatelyDesign();
        // Card pictures at the screen's device resolution, so a scaled screen shows them sharp.
        const int scale = std::max(100, int(std::ceil(100 * devicePixelRatioF())));
        for (int i = 0; i < paper->FaceCount(); ++i) {
            const TRect r = paper->Oriented(paper->FaceRect(i));
            // Cards designed alike share one picture.
            if (separately || FImages.empty()) {
                try {
                    FImages.push_back(RenderCardImage(document, i, scale));
                } catch (const EReadError&) {
                    // The other cards still show; this one says it cannot be read.
                    FImages.push_back(UnreadableCardImage(CardPixelSize(document, i, scale, 96)));
                }
            }
            // Right and Bottom are exclusive edges, while QRect's corner is inclusive: Left 0 and
            // Right 910 give a width of 910. Image is the index of the latest picture, so cards
            // designed alike all point at picture 0.
            FFaces.push_back(
                {QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)), int(FImages.size()) - 1});
        }
        // With no faces, the clamp still gives 0.
        FCurrent = std::clamp(document.CurrentLabelNo(), 0, std::max(0, paper->FaceCount() - 1));
    }
    // Reapplies the zoom so the minimum size fits the new sheet.
    SetZoom(FZoom);
}

void TSheetView::SetCurrentCard(int card) {
    FCurrent = card;
    update();
}

void TSheetView::SetZoom(int percent) {
    FZoom = std::max(0, percent);
    // Larger than the view, the scroll area around it scrolls.
    if (FZoom == 0 || FSheet.isEmpty()) {
        setMinimumSize(200, 200);
    } else {
        // At 100% and 96 dpi, s is 96/254 ≈ 0.378 pixels per sheet unit, so a sheet 2100 units
        // wide needs about 794 pixels; each side is capped at 30000 before the margins are added.
        const double s = FZoom * logicalDpiY() / (100.0 * 254);
        setMinimumSize(int(std::min(FSheet.width() * s, 30000.0)) + 2 * kMargin,
                       int(std::min(FSheet.height() * s, 30000.0)) + 2 * kMargin);
    }
    update();
}

int TSheetView::EffectiveZoom() const {
    // Fit mode with no sheet reports 100; otherwise the fitted scale is turned back into a
    // percentage by inverting the formula in SetZoom.
    if (FZoom != 0 || FSheet.isEmpty()) return FZoom ? FZoom : 100;
    return int(std::lround(Mapping().m11() * 100.0 * 254 / std::max(1, logicalDpiY())));
}

void TSheetView::wheelEvent(QWheelEvent* event) {
    if ((event->modifiers() & Qt::ControlModifier) && OnZoomStep) {
        if (const int dy = event->angleDelta().y(); dy != 0) OnZoomStep(dy > 0 ? 1 : -1);
        event->accept();
        return;
    }
    // Once ignored, the event goes on to the parent widget, so a plain wheel can still scroll.
    event->ignore();
}

QTransform TSheetView::Mapping() const {
    if (FSheet.isEmpty()) return {};
    const double sx = double(width() - 2 * kMargin) / FSheet.width();
    const double sy = double(height() - 2 * kMargin) / FSheet.height();
    // The floor keeps the transform invertible when the widget is smaller than its margins and sx
    // or sy turns negative.
    const double s = FZoom ? FZoom * logicalDpiY() / (100.0 * 254) : std::max(0.0001, std::min(sx, sy));
    const double left = (width() - FSheet.width() * s) / 2;
    const double top = (height() - FSheet.height() * s) / 2;
    return QTransform(s, 0, 0, s, left, top);
}

int TSheetView::CardAt(QPoint point) const {
    bool invertible = false;
    const QTransform back = Mapping().inverted(&invertible);
    if (!invertible) return -1;
    const QPoint p = back.map(QPointF(point)).toPoint();
    for (size_t i = 0; i < FFaces.size(); ++i)
        if (FFaces[i].Rect.contains(p)) return int(i);
    return -1;
}

void TSheetView::paintEvent(QPaintEvent*) {
    if (FSheet.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QTransform map = Mapping();
    const QRect sheet = map.mapRect(QRect(QPoint(0, 0), FSheet));
    painter.fillRect(sheet.translated(3, 3), QColor(60, 60, 60));
    painter.fillRect(sheet, Qt::white);
    for (size_t i = 0; i < FFaces.size(); ++i) {
        const QRect face = map.mapRect(FFaces[i].Rect);
        painter.drawImage(face, FImages[size_t(FFaces[i].Image)]);
        const bool current = int(i) == FCurrent;
        painter.setPen(QPen(current ? QColor(0, 90, 220) : QColor(170, 170, 170), current ? 2 : 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(face);
    }
}

void TSheetView::mousePressEvent(QMouseEvent* event) {
    const int card = CardAt(event->position().toPoint());
    if (card < 0) return;
    SetCurrentCard(card);
    if (OnCardSelected) OnCardSelected(card);
}

void TSheetView::mouseDoubleClickEvent(QMouseEvent* event) {
    const int card = CardAt(event->position().toPoint());
    if (card >= 0 && OnCardOpened) OnCardOpened(card);
}

} // namespace vellum
