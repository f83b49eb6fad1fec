#pragma once
// "用紙情報のアップデート": brings the installed catalogue up to date over the
// internet (ask, fetch the update information, show it, download and merge)
// or from a picked file. The steps run through the catalogue update command;
// the window shows its pages and answers its questions.

#include "commands/CatalogueUpdate.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace vellum {

class IFileDialogs;
class TPapersV2;

class TfrmUpdatePaper : public QDialog, private IUpdateQuestions {
public:
    // dialogs answers "参照(&R)..."; a Qt file dialog when null.
    TfrmUpdatePaper(TPapersV2& catalogue, IFileDialogs* dialogs, QWidget* parent = nullptr);
    ~TfrmUpdatePaper() override;

    // The internet page shown (QueryConnect, Connecting, QueryUpdate, …).
    QString InternetPage() const;
    TCatalogueUpdate& Update() { return *FUpdate; }

    // "接続": fetches on the first and failure pages, downloads and merges
    // after a fetch.
    void Connect();
    void Browse();
    void UpdateFromFile();
    // "キャンセル" during a transfer: asks, then aborts.
    void AskAbort();

    void reject() override;

private:
    void DownloadProgress(int64_t received, int64_t total, const QString& status) override;
    void MergeStarting() override;
    void MergeProgress(int done, int total) override;
    bool ConfirmFileUpdate() override;
    void Failed(const QString& text) override;

    QWidget* MakeInternetPage();
    QWidget* MakeManualPage();
    QWidget* Page(const QString& name, const QString& text);
    void ShowPage(const QString& name);
    void ChoosePath();
    void SetRunning(bool running);
    void Fetch();
    void DownloadAndMerge();
    void ShowCurrentStamp();

    TPapersV2& FCatalogue;
    IFileDialogs* FDialogs;
    std::unique_ptr<TCatalogueUpdate> FUpdate;

    QRadioButton* FAuto = nullptr;
    QRadioButton* FManual = nullptr;
    QStackedWidget* FPaths = nullptr;
    QStackedWidget* FPages = nullptr;
    QLabel* FQueryText = nullptr;
    QLabel* FCurrentNo[2] = {};
    QLabel* FCurrentDate[2] = {};
    QLabel* FLatestNo = nullptr;
    QLabel* FLatestDate = nullptr;
    QLabel* FBytes = nullptr;
    QProgressBar* FByteBar = nullptr;
    QLabel* FStatus = nullptr;
    QProgressBar* FMergeBar = nullptr;
    QLabel* FFinishText = nullptr;
    QLineEdit* FFile = nullptr;
    QPushButton* FBrowse = nullptr;
    QLabel* FFileNo = nullptr;
    QLabel* FFileDate = nullptr;
    QProgressBar* FFileBar = nullptr;
    QPushButton* FConnect = nullptr;
    QPushButton* FManualUpdate = nullptr;
    QPushButton* FCancel = nullptr;
    QPushButton* FAbort = nullptr;
};

} // namespace vellum
