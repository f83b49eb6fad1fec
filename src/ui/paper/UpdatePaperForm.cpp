/*
 * Drives a TCatalogueUpdate along one of two paths picked by radio buttons: the internet path,
 * whose state is the page shown in a stacked widget, and the manual path, which prepares a picked
 * file and then merges it. The window is also the update's IUpdateQuestions, so during the
 * update's calls it receives progress, the start of the merge, failures and the file confirmation.
 * Connect reads the current page's name to choose the next step, so the page names act as state.
 * While a call runs, SetRunning swaps Cancel for Abort, and ChoosePath and reject refuse to change
 * the path or close.
 */
#include "ui/paper/UpdatePaperForm.h"

#include "appframe/AppFrame.h"
#include "appframe/Inform.h"
#include "paper/PaperUpdate.h"
#include "paper/PapersV2.h"
#include "ui/widgets/QtFileDialogs.h"
#include "update/UpdaterInfo.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vellum {
namespace {

// Filled with %1 by ShowCurrentStamp for both paths' pages.
const QString kCurrentNo = QStringLiteral("現在のパターン番号：%1");
const QString kCurrentDate = QStringLiteral("最終更新日：%1");
const QString kSucceeded = QStringLiteral("用紙情報のアップデートが正常に終了しました。");

// The name is optional because Page renames its label itself.
QLabel* Label(const QString& text, QWidget* parent, const char* name = nullptr) {
    auto* label = new QLabel(text, parent);
    if (name) label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Every bar starts at 0 to 100; MergeProgress later sets a bar's range to the merge total.
QProgressBar* Bar(QWidget* parent, const char* name) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, 100);
    bar->setValue(0);
    return bar;
}

// Without an application frame the message is dropped.
void Tell(const QString& text) {
    if (TAppFrame* frame = AppFrame()) Inform(*frame, text);
}

} // namespace

TfrmUpdatePaper::TfrmUpdatePaper(TPapersV2& catalogue, IFileDialogs* dialogs, QWidget* parent)
    : QDialog(parent), FCatalogue(catalogue), FDialogs(dialogs),
      FUpdate(std::make_unique<TCatalogueUpdate>(catalogue, static_cast<IUpdateQuestions&>(*this))) {
    setObjectName(QStringLiteral("frmUpdatePaper"));
    setWindowTitle(QStringLiteral("用紙情報のアップデート"));

    auto* group = new QGroupBox(QStringLiteral("最新の用紙情報にアップデートします"), this);
    auto* groupLayout = new QVBoxLayout(group);
    FAuto = new QRadioButton(QStringLiteral("インターネット自動更新（推奨）"), group);
    FAuto->setObjectName(QStringLiteral("rbAutoUpdate"));
    FManual = new QRadioButton(QStringLiteral("ファイルから手動更新"), group);
    FManual->setObjectName(QStringLiteral("rbManualUpdate"));
    auto* choice = new QButtonGroup(this);
    choice->addButton(FAuto);
    choice->addButton(FManual);
    // Index 0 is the internet path and index 1 the manual one; ChoosePath, MergeProgress and
    // Failed rely on this order.
    FPaths = new QStackedWidget(group);
    FPaths->addWidget(MakeInternetPage());
    FPaths->addWidget(MakeManualPage());
    groupLayout->addWidget(FAuto);
    groupLayout->addWidget(FManual);
    groupLayout->addWidget(FPaths);

    FConnect = new QPushButton(QStringLiteral("接続"), this);
    FConnect->setObjectName(QStringLiteral("btnConnect"));
    FConnect->setDefault(true);
    FManualUpdate = new QPushButton(QStringLiteral("更新"), this);
    FManualUpdate->setObjectName(QStringLiteral("btnManualUpdate"));
    FManualUpdate->setEnabled(false);
    FCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    FCancel->setObjectName(QStringLiteral("btnCancel"));
    // Two cancel buttons with the same text: FCancel closes while idle, FAbort asks to abort while
    // running; SetRunning shows one of them.
    FAbort = new QPushButton(QStringLiteral("キャンセル"), this);
    FAbort->setObjectName(QStringLiteral("btnAbort"));
    FAbort->hide();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FConnect);
    buttons->addWidget(FManualUpdate);
    buttons->addWidget(FCancel);
    buttons->addWidget(FAbort);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(FAuto, &QRadioButton::clicked, this, [this] { ChoosePath(); });
    connect(FManual, &QRadioButton::clicked, this, [this] { ChoosePath(); });
    connect(FConnect, &QPushButton::clicked, this, [this] { Connect(); });
    connect(FManualUpdate, &QPushButton::clicked, this, [this] { UpdateFromFile(); });
    // FBrowse is created by MakeManualPage, so this connect has to come after the pages are built.
    connect(FBrowse, &QPushButton::clicked, this, [this] { Browse(); });
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FAbort, &QPushButton::clicked, this, [this] { AskAbort(); });

    // Starting state: the internet path on its first page, QueryConnect, or DisableConnect with
    // Connect disabled when no network is available; the manual path stays usable either way.
    ShowCurrentStamp();
    FAuto->setChecked(true);
    ChoosePath();
    const bool network = IsNetworkAvailable();
    ShowPage(network ? QStringLiteral("QueryConnect") : QStringLiteral("DisableConnect"));
    FConnect->setEnabled(network);
}

TfrmUpdatePaper::~TfrmUpdatePaper() = default;

// Each page's object name is the key ShowPage looks up, and its label is named "lbl" plus that
// name so callers can find it, as with lblQueryUpdate and lblFinish.
QWidget* TfrmUpdatePaper::Page(const QString& name, const QString& text) {
    auto* page = new QWidget(FPages);
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    auto* label = Label(text, page);
    label->setObjectName(QStringLiteral("lbl") + name);
    layout->addWidget(label);
    FPages->addWidget(page);
    return page;
}

QWidget* TfrmUpdatePaper::MakeInternetPage() {
    auto* byInternet = new QWidget;
    byInternet->setObjectName(QStringLiteral("byInternet"));
    auto* layout = new QVBoxLayout(byInternet);
    // FPages must exist before the first Page call, which parents each page to it and adds it.
    FPages = new QStackedWidget(byInternet);
    FPages->setObjectName(QStringLiteral("nbInternet"));
    layout->addWidget(FPages);

    Page(QStringLiteral("QueryConnect"), QStringLiteral("インターネットに接続してよろしいですか？"));
    Page(QStringLiteral("DisableConnect"),
         QStringLiteral("現在の環境では、インターネットに接続できません。"));
    Page(QStringLiteral("ConnectionFailure"), QStringLiteral("アップデートファイルの取得に失敗しました"));
    Page(QStringLiteral("Connecting"), QStringLiteral("更新情報を取得中..."));

    QWidget* query = Page(QStringLiteral("QueryUpdate"), QStringLiteral("更新しますか？"));
    // The label Page made is found again by its derived name; Fetch replaces its text.
    FQueryText = query->findChild<QLabel*>(QStringLiteral("lblQueryUpdate"));
    auto* queryLayout = static_cast<QVBoxLayout*>(query->layout());
    // Index 0 of FCurrentNo and FCurrentDate belongs to the internet page, index 1 to the manual
    // one.
    FCurrentNo[0] = Label(QString(), query, "lblCurrentNo");
    FCurrentDate[0] = Label(QString(), query, "lblCurrentDate");
    FLatestNo = Label(QString(), query, "lblLatestNo");
    FLatestDate = Label(QString(), query, "lblLatestDate");
    for (QLabel* label : {FCurrentNo[0], FCurrentDate[0], FLatestNo, FLatestDate})
        queryLayout->addWidget(label);

    QWidget* downloading = Page(QStringLiteral("DownLoading"), QStringLiteral("インターネットに接続中..."));
    auto* downLayout = static_cast<QVBoxLayout*>(downloading->layout());
    auto* bytesRow = new QHBoxLayout;
    bytesRow->addWidget(Label(QStringLiteral("ダウンロード状況："), downloading));
    FBytes = Label(QString(), downloading, "lblBytes");
    bytesRow->addWidget(FBytes);
    bytesRow->addStretch();
    downLayout->addLayout(bytesRow);
    FByteBar = Bar(downloading, "pbDownload");
    downLayout->addWidget(FByteBar);
    FStatus = Label(QString(), downloading, "lblStatus");
    downLayout->addWidget(FStatus);

    QWidget* merging = Page(QStringLiteral("Merging"), QStringLiteral("用紙情報更新中..."));
    FMergeBar = Bar(merging, "pbMerge");
    merging->layout()->addWidget(FMergeBar);

    QWidget* finish = Page(QStringLiteral("Finish"), QStringLiteral("更新の途中でエラーが発生しました"));
    FFinishText = finish->findChild<QLabel*>(QStringLiteral("lblFinish"));

    // The stretch goes last on every page so it follows the widgets added after Page returned and
    // keeps them at the top.
    for (int i = 0; i < FPages->count(); ++i)
        static_cast<QVBoxLayout*>(FPages->widget(i)->layout())->addStretch();
    return byInternet;
}

QWidget* TfrmUpdatePaper::MakeManualPage() {
    auto* byManual = new QWidget;
    byManual->setObjectName(QStringLiteral("byManual"));
    auto* layout = new QVBoxLayout(byManual);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(Label(QStringLiteral("用紙情報更新ファイル"), byManual));
    FFile = new QLineEdit(byManual);
    FFile->setObjectName(QStringLiteral("edtUpdateFile"));
    // Read-only, so the path changes only through Browse, which also prepares the file.
    FFile->setReadOnly(true);
    FFile->setMinimumWidth(260);
    fileRow->addWidget(FFile, 1);
    FBrowse = new QPushButton(QStringLiteral("参照(&R)..."), byManual);
    FBrowse->setObjectName(QStringLiteral("btnBrowse"));
    fileRow->addWidget(FBrowse);
    layout->addLayout(fileRow);

    auto* status = new QGroupBox(QStringLiteral("更新状況"), byManual);
    auto* statusLayout = new QVBoxLayout(status);
    FCurrentNo[1] = Label(QString(), status, "lblManualCurrentNo");
    FCurrentDate[1] = Label(QString(), status, "lblManualCurrentDate");
    FFileNo = Label(QStringLiteral("更新ファイルのパターン番号："), status, "lblFileNo");
    FFileDate = Label(QStringLiteral("更新ファイルのファイル日付："), status, "lblFileDate");
    for (QLabel* label : {FCurrentNo[1], FCurrentDate[1], FFileNo, FFileDate}) statusLayout->addWidget(label);
    FFileBar = Bar(status, "pbManual");
    statusLayout->addWidget(FFileBar);
    layout->addWidget(status);
    layout->addStretch();
    return byManual;
}

QString TfrmUpdatePaper::InternetPage() const { return FPages->currentWidget()->objectName(); }

// An unknown name leaves the current page as it is.
void TfrmUpdatePaper::ShowPage(const QString& name) {
    if (auto* page = FPages->findChild<QWidget*>(name)) FPages->setCurrentWidget(page);
}

void TfrmUpdatePaper::ShowCurrentStamp() {
    const TPaperUpdate& stamp = FCatalogue.UpdateInfo();
    // Two passes, one per path page, matching the size of the label arrays.
    for (int i = 0; i < 2; ++i) {
        FCurrentNo[i]->setText(kCurrentNo.arg(PatternNumberText(stamp.PPRNo())));
        FCurrentDate[i]->setText(kCurrentDate.arg(UpdateDateText(stamp.LastUpdate())));
    }
}

void TfrmUpdatePaper::ChoosePath() {
    // The choice stays while a transfer runs.
    if (FAbort->isVisible() || FUpdate->Busy()) {
        (FPaths->currentIndex() == 0 ? FAuto : FManual)->setChecked(true);
        return;
    }
    const bool manual = FManual->isChecked();
    FPaths->setCurrentIndex(manual ? 1 : 0);
    FFile->setEnabled(manual);
    FBrowse->setEnabled(manual);
    // Only one of the action buttons is visible, and it is the default, so Enter runs the action
    // of the shown path.
    FConnect->setVisible(!manual);
    FManualUpdate->setVisible(manual);
    (manual ? FManualUpdate : FConnect)->setDefault(true);
}

void TfrmUpdatePaper::SetRunning(bool running) {
    FCancel->setVisible(!running);
    FAbort->setVisible(running);
    // Re-enabled on every call because MergeStarting disables it. Connect is disabled on start but
    // not re-enabled on stop; Fetch and DownloadAndMerge decide that afterwards.
    FAbort->setEnabled(true);
    if (running) FConnect->setEnabled(false);
}

void TfrmUpdatePaper::Connect() {
    const QString page = InternetPage();
    // QueryConnect or ConnectionFailure fetches, QueryUpdate downloads and merges; on any other
    // page, such as Finish or DisableConnect, nothing happens.
    if (page == QStringLiteral("QueryConnect") || page == QStringLiteral("ConnectionFailure"))
        Fetch();
    else if (page == QStringLiteral("QueryUpdate"))
        DownloadAndMerge();
}

void TfrmUpdatePaper::Fetch() {
    TPPRDownload& download = FUpdate->Download();
    // The settings are read on every fetch, so a changed address applies on reconnect; without a
    // frame the built-in address is used.
    if (TAppFrame* frame = AppFrame()) {
        ApplyDownloadSettings(*frame, download.Download());
        download.UpdaterURL = UpdaterUrlSetting(*frame);
    } else {
        download.UpdaterURL = BuiltInUpdaterUrl();
    }
    ShowPage(QStringLiteral("Connecting"));
    // FetchInfo returns only when it is done, so the running state brackets the call.
    SetRunning(true);
    const bool fetched = FUpdate->FetchInfo();
    SetRunning(false);
    if (!fetched) {
        ShowPage(QStringLiteral("ConnectionFailure"));
        // On the failure page the button reads "再接続", and Connect fetches again.
        FConnect->setText(QStringLiteral("再接続"));
        FConnect->setEnabled(true);
        return;
    }
    const bool offered = FUpdate->UpdateOffered();
    FQueryText->setText(offered ? QStringLiteral("更新しますか？")
                                : QStringLiteral("新しい更新情報はありません"));
    FLatestNo->setVisible(offered);
    FLatestDate->setVisible(offered);
    if (offered) {
        FLatestNo->setText(
            QStringLiteral("最新のパターン番号：%1").arg(PatternNumberText(download.Version())));
        FLatestDate->setText(QStringLiteral("最新のファイル日付：%1").arg(UpdateDateText(download.Date())));
    }
    ShowPage(QStringLiteral("QueryUpdate"));
    FConnect->setText(QStringLiteral("更新"));
    FConnect->setEnabled(offered);
}

void TfrmUpdatePaper::DownloadAndMerge() {
    // Reset on every attempt because a retry reuses the same page; the range is 0 to 100 for the
    // percent from BytesPercent.
    FByteBar->setRange(0, 100);
    FByteBar->setValue(0);
    FBytes->clear();
    FStatus->clear();
    SetRunning(true);
    ShowPage(QStringLiteral("DownLoading"));
    const bool merged = FUpdate->DownloadAndMerge();
    SetRunning(false);
    // Three outcomes: nothing downloaded goes back to ConnectionFailure so the user can retry; a
    // download without a merge ends on Finish with the error text; a merge ends on Finish, tells
    // success and closes.
    if (!merged && !FUpdate->Downloaded()) {
        ShowPage(QStringLiteral("ConnectionFailure"));
        FConnect->setText(QStringLiteral("再接続"));
        FConnect->setEnabled(true);
        return;
    }
    FFinishText->setText(merged ? QStringLiteral("更新処理を終了しました")
                                : QStringLiteral("更新の途中でエラーが発生しました"));
    ShowPage(QStringLiteral("Finish"));
    // The button now closes the window, and the stamp is shown again even after a partial failure.
    FCancel->setText(QStringLiteral("閉じる"));
    ShowCurrentStamp();
    if (!merged) return;
    Tell(kSucceeded);
    accept();
}

void TfrmUpdatePaper::Browse() {
    TFileDialogRequest request;
    // The filter is given as alternating descriptions and patterns separated by "|".
    request.Filter = QStringLiteral("用紙情報更新ファイル(*.ppz)|*.ppz|すべてのファイル(*.*)|*.*");
    request.DefaultExt = QStringLiteral("ppz");
    request.FileName = FFile->text();
    // The dialog opens in the folder of the file picked before, if any.
    if (!FFile->text().isEmpty()) request.InitialDir = QFileInfo(FFile->text()).absolutePath();
    TQtFileDialogs own(this);
    const TFileDialogAnswer answer = (FDialogs ? *FDialogs : own).OpenFile(request);
    // Cancel or an empty name keeps the previous file and its prepared state.
    if (!answer.Accepted || answer.FileName.isEmpty()) return;
    FFile->setText(answer.FileName);
    // The labels are cleared before preparing so that a file which fails shows no old numbers; the
    // update button follows the result.
    FFileNo->setText(QStringLiteral("更新ファイルのパターン番号："));
    FFileDate->setText(QStringLiteral("更新ファイルのファイル日付："));
    TPaperUpdate stamp;
    const bool ready = FUpdate->PrepareFile(answer.FileName, stamp);
    FManualUpdate->setEnabled(ready);
    if (!ready) return;
    FFileNo->setText(QStringLiteral("更新ファイルのパターン番号：%1").arg(PatternNumberText(stamp.PPRNo())));
    FFileDate->setText(
        QStringLiteral("更新ファイルのファイル日付：%1").arg(UpdateDateText(stamp.LastUpdate())));
}

void TfrmUpdatePaper::UpdateFromFile() {
    // Checked again after the merge, which may leave the file no longer prepared; the button is
    // then disabled.
    if (!FUpdate->FilePrepared()) return;
    FFileBar->setValue(0);
    const bool merged = FUpdate->MergePreparedFile();
    if (!FUpdate->FilePrepared()) FManualUpdate->setEnabled(false);
    if (!merged) return;
    ShowCurrentStamp();
    Tell(kSucceeded);
    accept();
}

void TfrmUpdatePaper::AskAbort() {
    TAppFrame* frame = AppFrame();
    // Without a frame it aborts without asking; with one, only OK aborts.
    if (frame && frame->MessageBox(QStringLiteral("中断しますか？"), mbOK | mbCancel, mbOK, mbCancel) != mrOk)
        return;
    FUpdate->Abort();
}

void TfrmUpdatePaper::reject() {
    // Closing mid-transfer would leave the transfer's loop running under a gone window.
    if (FUpdate->Busy()) return;
    QDialog::reject();
}

void TfrmUpdatePaper::DownloadProgress(int64_t received, int64_t total, const QString& status) {
    // Raw bytes as received/total, next to the percentage bar.
    FBytes->setText(QStringLiteral("%1/%2").arg(received).arg(total));
    FByteBar->setValue(BytesPercent(received, total));
    FStatus->setText(status);
}

void TfrmUpdatePaper::MergeStarting() {
    // Once merging starts the abort button is disabled, so only the download can be aborted.
    FAbort->setEnabled(false);
    FMergeBar->setValue(0);
    ShowPage(QStringLiteral("Merging"));
    // repaint draws the Merging page at once instead of on a later event pass.
    FPages->repaint();
}

void TfrmUpdatePaper::MergeProgress(int done, int total) {
    QProgressBar* bar = FPaths->currentIndex() == 0 ? FMergeBar : FFileBar;
    // With at least 1 as the maximum, a total of 0 gives the range 0 to 1 with value 0, not a 0 to
    // 0 range that QProgressBar shows as busy.
    bar->setRange(0, std::max(total, 1));
    bar->setValue(done);
}

void TfrmUpdatePaper::Failed(const QString& text) {
    // On the internet path the page depends on whether the download finished: Finish with the
    // error text, or ConnectionFailure. The manual path keeps its page.
    if (FPaths->currentIndex() == 0) {
        if (FUpdate->Downloaded()) {
            FFinishText->setText(QStringLiteral("更新の途中でエラーが発生しました"));
            ShowPage(QStringLiteral("Finish"));
        } else {
            ShowPage(QStringLiteral("ConnectionFailure"));
        }
    }
    IUpdateQuestions::Failed(text);
}

bool TfrmUpdatePaper::ConfirmFileUpdate() {
    TAppFrame* frame = AppFrame();
    // False when there is no application frame to ask.
    return frame && frame->Confirm(QStringLiteral("用紙情報を更新します。よろしいですか？"));
}

} // namespace vellum
