#pragma once
// An ordered list of names to edit: rename in place, add, delete and move
// up or down. The paper chooser edits its group and maker order with it.

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace vellum {

class TfrmNameListEdit : public QDialog {
public:
    TfrmNameListEdit(const QString& caption, const QStringList& names, QWidget* parent = nullptr);

    // The names as edited, blanks trimmed, empty ones dropped.
    QStringList Names() const;
    QListWidget& List() const { return *FList; }

private:
    void Move(int step);

    QListWidget* FList;
};

} // namespace vellum
