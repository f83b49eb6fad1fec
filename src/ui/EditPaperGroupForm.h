#pragma once
// The order of the catalogue's paper groups, as the paper chooser lists them.

#include "ui/NameListEditForm.h"

namespace vellum {

class TfrmEditPaperGroup : public TfrmNameListEdit {
public:
    explicit TfrmEditPaperGroup(const QStringList& groups, QWidget* parent = nullptr)
        : TfrmNameListEdit(QStringLiteral("グループ編集"), groups, parent) {
        setObjectName(QStringLiteral("frmEditPaperGroup"));
    }
};

} // namespace vellum
