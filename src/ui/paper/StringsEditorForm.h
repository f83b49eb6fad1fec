#pragma once
// "文字列の編集": lines of text to edit freely (the paper chooser's paper order).

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;

namespace vellum {

class TfrmStringsEditor : public QDialog {
public:
    explicit TfrmStringsEditor(const QStringList& lines, QWidget* parent = nullptr);

    QString Text() const;
    QPlainTextEdit& Editor() const { return *FEditor; }

private:
    QPlainTextEdit* FEditor;
};

} // namespace vellum
