#pragma once
// The picture selection window of the profile manager ("顔イメージの選択",
// "マークイメージの選択"): the picture shown, taken from an image file or
// the clipboard, or for the mark a designed logo; the scanner comes with its
// own window.

#include "imaging/PictureEx.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace vellum {

class IFileDialogs;
enum class TProfilePicture;

// The picture fitted into the label, or "イメージなし" when it is empty.
void ShowPicture(QLabel& label, const TPictureEx& picture);

class TfrmSelectFace : public QDialog {
public:
    // dialogs: the open dialog to ask through (not owned), or null for the window's own.
    TfrmSelectFace(TProfilePicture which, const TPictureEx& current, IFileDialogs* dialogs = nullptr,
                   QWidget* parent = nullptr);
    ~TfrmSelectFace() override;

    const TPictureEx& Picture() const { return FPicture; }

    // "ｲﾒｰｼﾞﾌｧｲﾙ": asks for a file and loads it; false when cancelled or
    // unreadable (the user has been told why).
    bool ChooseFile();
    bool LoadFile(const QString& fileName);
    // "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ": false when the clipboard holds no picture.
    bool PasteClipboard();
    // "ロゴ作成": a logo designed by its editor, drawn at dpi; false when the design was cancelled.
    bool MakeLogo(int dpi);

    static QString Filter();

    QPushButton& FileButton() const { return *FFile; }
    QPushButton& ClipboardButton() const { return *FClipboard; }
    QPushButton& ScannerButton() const { return *FScanner; }
    // Null for the face.
    QPushButton* LogoButton() const { return FLogo; }
    QLabel& PictureLabel() const { return *FView; }

private:
    void UpdateClipboardButton();
    void Shown();

    TPictureEx FPicture;
    std::unique_ptr<IFileDialogs> FOwnDialogs;
    IFileDialogs* FDialogs;
    QLabel* FView;
    QPushButton* FFile;
    QPushButton* FClipboard;
    QPushButton* FScanner;
    QPushButton* FLogo = nullptr;
};

} // namespace vellum
