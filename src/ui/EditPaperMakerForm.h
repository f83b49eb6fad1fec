#pragma once
// The order of the catalogue's paper makers, as the paper chooser lists them.

#include "ui/NameListEditForm.h"

namespace vellum {

class TfrmEditPaperMaker : public TfrmNameListEdit {
public:
    explicit TfrmEditPaperMaker(const QStringList& makers, QWidget* parent = nullptr)
        : TfrmNameListEdit(QStringLiteral("用紙メーカー編集"), makers, parent) {
        setObjectName(QStringLiteral("frmEditPaperMaker"));
    }
};

} // namespace vellum
