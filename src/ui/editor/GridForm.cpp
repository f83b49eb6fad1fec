/*
 * Edits a TGrid in a modal dialog. LoadFrom copies the grid into the controls, SaveTo copies the
 * controls back, and Execute runs load, exec and then save, the save only on OK. The spacing is
 * held as an integer ten times the millimetre value shown, kept between kMinSize and kMaxSize, and
 * shown with one decimal. The dots-or-lines choice is enabled only while the show box is ticked.
 */
#include "ui/editor/GridForm.h"

#include "document/Grid.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vellum {

namespace {
// Spacing bounds in the grid's own integer units, ten per millimetre shown: 10 to 1000 is 1.0 to
// 100.0 mm.
constexpr int kMinSize = 10, kMaxSize = 1000;
}

TfrmGrid::TfrmGrid(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmGrid"));
    setWindowTitle(QStringLiteral("グリッド設定"));
    auto* layout = new QVBoxLayout(this);
    FVisible = new QCheckBox(QStringLiteral("表示する(&V)"), this);
    FVisible->setObjectName(QStringLiteral("cbVisible"));
    FEnabled = new QCheckBox(QStringLiteral("吸着する(&F)"), this);
    FEnabled->setObjectName(QStringLiteral("cbEnabled"));
    layout->addWidget(FVisible);
    layout->addWidget(FEnabled);
    auto* form = new QFormLayout;
    FSize = new QDoubleSpinBox(this);
    FSize->setObjectName(QStringLiteral("seSize"));
    FSize->setDecimals(1);
    FSize->setRange(kMinSize / 10.0, kMaxSize / 10.0);
    FSize->setSingleStep(1.0);
    FSize->setSuffix(QStringLiteral(" mm"));
    form->addRow(QStringLiteral("グリッド間隔(&G)"), FSize);
    layout->addLayout(form);
    auto* shape = new QGroupBox(QStringLiteral("表示方法(&D)"), this);
    shape->setObjectName(QStringLiteral("gbShape"));
    auto* shapeLayout = new QVBoxLayout(shape);
    FDots = new QRadioButton(QStringLiteral("点"), shape);
    FLines = new QRadioButton(QStringLiteral("線"), shape);
    FDots->setObjectName(QStringLiteral("rbDots"));
    FLines->setObjectName(QStringLiteral("rbLines"));
    shapeLayout->addWidget(FDots);
    shapeLayout->addWidget(FLines);
    layout->addWidget(shape);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(FVisible, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
    // Sets the starting enabled state, before any toggled signal can fire.
    UpdateEnabled();
}

void TfrmGrid::UpdateEnabled() {
    // The drawing style matters only while the grid shows.
    FDots->parentWidget()->setEnabled(FVisible->isChecked());
}

void TfrmGrid::LoadFrom(const TGrid& grid) {
    FVisible->setChecked(grid.Visible());
    FEnabled->setChecked(grid.Enabled());
    // An out-of-range size is clamped before it is shown; for example, 250 shows as 25.0 mm and 5
    // shows as 1.0 mm.
    FSize->setValue(std::clamp(grid.Size(), kMinSize, kMaxSize) / 10.0);
    (grid.LineShape() ? FLines : FDots)->setChecked(true);
    // Needed here because setChecked emits toggled only when the state actually changes.
    UpdateEnabled();
}

void TfrmGrid::SaveTo(TGrid& grid) const {
    grid.SetVisible(FVisible->isChecked());
    grid.SetEnabled(FEnabled->isChecked());
    // Rounds to the nearest grid unit and clamps again: 12.34 mm gives 123.
    grid.SetSize(std::clamp(int(std::lround(FSize->value() * 10)), kMinSize, kMaxSize));
    grid.SetLineShape(FLines->isChecked());
}

bool TfrmGrid::Execute(TGrid& grid, QWidget* parent) {
    TfrmGrid form(parent);
    form.LoadFrom(grid);
    if (form.exec() != QDialog::Accepted) return false;
    form.SaveTo(grid);
    return true;
}

} // namespace vellum
