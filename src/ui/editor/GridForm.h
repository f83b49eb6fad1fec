#pragma once
// "グリッド設定": whether the grid shows and snaps, its spacing in mm and
// whether it is drawn as dots or lines.

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QRadioButton;

namespace vellum {

class TGrid;

class TfrmGrid : public QDialog {
public:
    explicit TfrmGrid(QWidget* parent = nullptr);

    void LoadFrom(const TGrid& grid);
    void SaveTo(TGrid& grid) const;
    // Edits grid; true when OK was pressed.
    static bool Execute(TGrid& grid, QWidget* parent);

private:
    void UpdateEnabled();

    QCheckBox* FVisible;
    QCheckBox* FEnabled;
    QDoubleSpinBox* FSize;
    QRadioButton* FDots;
    QRadioButton* FLines;
};

} // namespace vellum
