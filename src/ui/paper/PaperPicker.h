#pragma once
// The sheet drawn small with its cards, for choosing which cards to print:
// a click selects or deselects a card, selected cards are orange. Numbers
// are card positions on the sheet. The paper chooser shows its preview with it.

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

namespace vellum {

class TPaperInfo;

class TPaperPicker : public QWidget {
public:
    explicit TPaperPicker(const TPaperInfo& paper, QWidget* parent = nullptr);

    bool IsSelected(int position) const;
    void SetSelected(int position, bool selected);
    int SelectedCount() const;
    // Pictures drawn in the faces (a pre-printed design), by position; a
    // null picture leaves its face plain.
    void SetFacePictures(std::vector<QImage> pictures);
    const std::vector<QImage>& FacePictures() const { return FPictures; }
    // Called after every change by a click.
    std::function<void()> OnChanged;

    QSize sizeHint() const override { return {180, 240}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The sheet's rectangle in widget pixels and the scale from 0.1 mm.
    QRectF SheetRect() const;
    QRectF FaceRect(int position) const;

    const TPaperInfo& FPaper;
    std::vector<bool> FSelected;
    std::vector<QImage> FPictures;
};

} // namespace vellum
