#pragma once
// An ordered list of names to edit: rename in place, add, delete and move
// up or down; the paper chooser's group order and maker order editors.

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

// The order of the catalogue's paper groups, as the paper chooser lists them.
class TfrmEditPaperGroup : public TfrmNameListEdit {
public:
    explicit TfrmEditPaperGroup(const QStringList& groups, QWidget* parent = nullptr);
};

// The order of the catalogue's paper makers.
class TfrmEditPaperMaker : public TfrmNameListEdit {
public:
    explicit TfrmEditPaperMaker(const QStringList& makers, QWidget* parent = nullptr);
};

} // namespace vellum
