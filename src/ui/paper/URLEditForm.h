#pragma once
// The update address command's window.

#include <QDialog>

class QLineEdit;

namespace vellum {

// The update address command: "用紙情報アップデートファイルのURLの変更" with
// the setting PPRUpdaterURL, or the built-in address; OK stores the text.
class TfrmURLEdit : public QDialog {
public:
    explicit TfrmURLEdit(QWidget* parent = nullptr);
    QLineEdit* UrlEdit() const { return FUrl; }
    void accept() override;

private:
    QLineEdit* FUrl;
};

} // namespace vellum
