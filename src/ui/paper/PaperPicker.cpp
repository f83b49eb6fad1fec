/*
 * Draws a paper sheet scaled into the widget with one rectangle per face and keeps a per-face
 * selected flag that a mouse click toggles. SheetRect fits the paper into the widget, and FaceRect
 * maps each face's placed rectangle into that sheet with the same scale, so painting and hit
 * testing agree. Optional pictures replace the plain fill of unselected faces. OnChanged is called
 * after each toggle made by a click.
 */
#include "ui/paper/PaperPicker.h"

#include "paper/PaperInfo.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace vellum {

// The flag count is fixed here from the paper's face count, clamped at zero. The paper is held by
// reference, so it must outlive the widget.
TPaperPicker::TPaperPicker(const TPaperInfo& paper, QWidget* parent)
    : QWidget(parent), FPaper(paper), FSelected(size_t(std::max(0, paper.FaceCount())), false) {
    setMinimumSize(120, 160);
}

// Positions outside the flags read as not selected rather than failing.
bool TPaperPicker::IsSelected(int position) const {
    return position >= 0 && size_t(position) < FSelected.size() && FSelected[size_t(position)];
}

void TPaperPicker::SetSelected(int position, bool selected) {
    if (position < 0 || size_t(position) >= FSelected.size()) return;
    FSelected[size_t(position)] = selected;
    update();
}

int TPaperPicker::SelectedCount() const { return int(std::count(FSelected.begin(), FSelected.end(), true)); }

// The sheet keeps its aspect ratio inside a 4-pixel margin and is centred. Example: a 2100 × 2970
// paper in a 180 × 240 widget gives min(172/2100, 232/2970) ≈ 0.0781, so the sheet is about 164 ×
// 232 at (8, 4). Sizes are clamped to at least 1 to avoid dividing by zero.
QRectF TPaperPicker::SheetRect() const {
    const double w = std::max(1, FPaper.Width()), h = std::max(1, FPaper.Height());
    const double scale = std::min((width() - 8) / w, (height() - 8) / h);
    return {(width() - w * scale) / 2, (height() - h * scale) / 2, w * scale, h * scale};
}

QRectF TPaperPicker::FaceRect(int position) const {
    const QRectF sheet = SheetRect();
    // The scale is taken back from the sheet width so faces line up with the drawn sheet.
    const double scale = sheet.width() / std::max(1, FPaper.Width());
    const TRect r = FPaper.FacePlacedRect(position);
    return {sheet.left() + r.Left * scale, sheet.top() + r.Top * scale, r.Width() * scale,
            r.Height() * scale};
}

void TPaperPicker::SetFacePictures(std::vector<QImage> pictures) {
    FPictures = std::move(pictures);
    update();
}

void TPaperPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.fillRect(SheetRect(), Qt::white);
    p.setPen(Qt::black);
    p.drawRect(SheetRect());
    // Unselected faces are pale orange when enabled and grey when disabled; selected faces are
    // dark orange only while enabled.
    const QColor faceColor = isEnabled() ? QColor(0xFF, 0xE7, 0xAF) : QColor(0xE0, 0xE0, 0xE0);
    for (int j = 0; j < int(FSelected.size()); ++j) {
        const QRectF r = FaceRect(j);
        const bool pictured = size_t(j) < FPictures.size() && !FPictures[size_t(j)].isNull();
        // A selected face is filled over its picture so the selection stays visible; the number is
        // drawn only on faces without a picture.
        if (pictured && !IsSelected(j))
            p.drawImage(r, FPictures[size_t(j)]);
        else
            p.fillRect(r, IsSelected(j) && isEnabled() ? QColor(0xFF, 0x8C, 0x00) : faceColor);
        p.setPen(Qt::gray);
        p.drawRect(r);
        if (pictured) continue;
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter, QString::number(j + 1));
    }
}

void TPaperPicker::mousePressEvent(QMouseEvent* event) {
    // Only the first face containing the click is toggled. A click outside every face changes
    // nothing and does not call OnChanged.
    for (int j = 0; j < int(FSelected.size()); ++j) {
        if (!FaceRect(j).contains(event->position())) continue;
        SetSelected(j, !IsSelected(j));
        if (OnChanged) OnChanged();
        return;
    }
}

} // namespace vellum
