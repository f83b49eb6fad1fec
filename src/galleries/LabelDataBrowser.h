#pragma once
// The own-documents page of the template window ("ファイル"): every non-empty
// card of the documents in a folder whose face has the current card's
// orientation class, as thumbnails. The folder is the newest of the
// document-folder history, else the user's documents folder.

#include "base/Numerics.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;

namespace vellum {

class THistoryManager;
class TTemplateThumbs;

class TfrmLabelDataBrowser : public QWidget {
public:
    explicit TfrmLabelDataBrowser(QWidget* parent = nullptr);
    ~TfrmLabelDataBrowser() override;

    // Lists the folder for the face rectangle (any purpose).
    void Open(const TRect& face);
    // Lists another folder and adds it to the history when it differs.
    void SetFolder(const QString& folder);
    const QString& Folder() const { return FFolder; }
    TTemplateThumbs& Thumbs() const { return *FThumbs; }
    // Asks for a folder ("パスの選択"); empty when cancelled. Tests replace it.
    std::function<QString(const QString& current)> ChooseFolder;
    std::function<void()> OnSelectionChanged;

private:
    void List();

    std::unique_ptr<THistoryManager> FHistory;
    QString FFolder;
    TRect FFace;
    QLineEdit* FPath;
    QComboBox* FSize;
    TTemplateThumbs* FThumbs;
};

} // namespace vellum
