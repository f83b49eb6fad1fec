#pragma once
// "用途IDの編集": the catalogue's face purposes, each an identifier, the
// name shown for it and the face shapes it suits.

#include <QDialog>

class QTableWidget;

namespace vellum {

class TPurposeList;

class TfrmEditPurpose : public QDialog {
public:
    explicit TfrmEditPurpose(const TPurposeList& purposes, QWidget* parent = nullptr);

    // Every row, in order.
    void GetList(TPurposeList& purposes) const;
    QTableWidget& Table() const { return *FTable; }

    // Refuses an identifier given twice.
    void accept() override;

private:
    void AddRow(const QString& id, const QString& name, unsigned shapes);

    QTableWidget* FTable;
};

} // namespace vellum
