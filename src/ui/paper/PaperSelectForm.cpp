/*
 * Runs the paper chooser dialog over a TPapersV2 catalogue through a TPapersUI model (FModel),
 * built from the catalogue plus an optional pending paper taken from the document. The genre,
 * maker and group combos filter the model into list rows, and each row stores its model entry
 * index, so sorting never breaks lookups. A change of selection drives the buttons, the memo and a
 * preview picker that is rebuilt from a clone of the paper. accept checks the document's cards for
 * data that would be lost or moved, stores a pending paper, writes defaults and records history.
 * In advanced mode, maintenance commands run through Maintain, which confirms, reports exceptions
 * and refreshes the list.
 */
#include "ui/paper/PaperSelectForm.h"

#include "appframe/AppFrame.h"
#include "appframe/HistoryManager.h"
#include "base/ExceptionMessage.h"
#include "commands/FileDialogs.h"
#include "commands/PaperCatalogueCommands.h"
#include "commands/PaperDesign.h"
#include "commands/PaperRecords.h"
#include "core/DOList.h"
#include "paper/CatalogueMaintenance.h"
#include "paper/ExMeishiInfo.h"
#include "paper/ExPaperInfo.h"
#include "paper/FaceInfo.h"
#include "paper/ImagePaperInfo.h"
#include "paper/MatrixPaperInfo.h"
#include "paper/PapersV2.h"
#include "platform/ScreenDPI.h"
#include "render/CardRenderer.h"
#include "ui/paper/EditPurposeForm.h"
#include "ui/paper/NameListEditForm.h"
#include "ui/paper/PaperPicker.h"
#include "ui/paper/PaperUpdateInfoForm.h"
#include "ui/paper/StringsEditorForm.h"
#include "ui/widgets/QtFileDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vellum {
namespace {

const QString kAskDelete =
    QStringLiteral("選択された用紙に入りきらないラベルデータは削除されます\r\nよろしいですか？");
const QString kAskMove =
    QStringLiteral("選択されたラベルに入りきらないデータは位置関係が変わります\r\nよろしいですか？");
const QString kAskDeletePaper = QStringLiteral("「%s」を削除します。よろしいですか？");
const QString kAskAllSystem = QStringLiteral("すべての用紙をシステム用紙にします");
const QString kAskClearPurposes = QStringLiteral("すべての用紙用途を削除します");
const QString kAskOptimise = QStringLiteral("用途を最適化します");
const QString kGroupsNotWritten = QStringLiteral("グループ名をファイル %s に出力できません\r\n%s");
// Column 0 of each row holds an index into FModel.Entries(), not a row position, so lookups still
// work after the rows are sorted.
constexpr int kEntryRole = Qt::UserRole;
// Device pixels per 0.1 mm of the preview's design pictures (about 76 dpi).
constexpr double kDesignPixelsPerUnit = 0.3;

// Without an application frame this answers no, so every step that asks is refused.
bool Confirm(const QString& text) {
    TAppFrame* frame = AppFrame();
    return frame && frame->Confirm(text);
}

// Returns null when there is no application frame; every user of FUsedPapers and FFindHistory
// checks for that. Stored items are loaded at once.
std::unique_ptr<THistoryManager> History(const QString& key, int limit) {
    if (!AppFrame()) return nullptr;
    auto history = std::make_unique<THistoryManager>();
    history->SetRegistryKey(key);
    history->SetLimit(limit);
    history->Load();
    return history;
}

// A row whose columns sort the chooser's way.
class TPaperRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // All column texts of both rows are compared through ComparePaperRows on the tree's sort
    // column, or column 0 for a row not yet in a tree.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        QStringList mine, theirs;
        for (int i = 0; i < columnCount(); ++i) {
            mine << text(i);
            theirs << other.text(i);
        }
        return ComparePaperRows(column, mine, theirs) < 0;
    }
};

} // namespace

TfrmPaperSelect::TfrmPaperSelect(TPapersV2& catalogue, bool advanced, QWidget* parent)
    : QDialog(parent), FCatalogue(catalogue), FAdvanced(advanced) {
    setObjectName(QStringLiteral("frmPaperSelect"));
    setWindowTitle(QStringLiteral("用紙の選択"));
    FUsedPapers = History(QStringLiteral("$(UsedPaperHistory)"), 20);
    FFindHistory = History(QStringLiteral("$(FindPaperHistory)"), 10);
    // The used-paper history reaches the model before the first Rebuild at the end of
    // construction.
    if (FUsedPapers) FModel.SetUsedPapers(FUsedPapers->Items());

    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    top->addLayout(left, 3);
    auto* choices = new QGridLayout;
    left->addLayout(choices);
    // The label is made the combo's buddy so its & mnemonic moves focus to the combo.
    const auto box = [&](const char* name, const QString& caption, int row) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QString::fromLatin1(name));
        auto* label = new QLabel(caption, this);
        label->setBuddy(combo);
        choices->addWidget(label, row, 0);
        choices->addWidget(combo, row, 1);
        return combo;
    };
    FGenre = box("cbGenre", QStringLiteral("ジャンル(&J):"), 0);
    FMaker = box("cbMaker", QStringLiteral("メーカー(&M):"), 1);
    FGroup = box("cbGroup", QStringLiteral("用途(&Y):"), 2);
    FGenre->addItems(FModel.GenreNames());
    FFind = box("cbFind", QStringLiteral("品番検索(&F):"), 3);
    FFind->setEditable(true);
    // Typed keys are not inserted by the combo itself; Find rebuilds the items from the history
    // instead.
    FFind->setInsertPolicy(QComboBox::NoInsert);
    if (FFindHistory) FFind->addItems(FFindHistory->Items());
    // addItems selects the first history item, so the text is cleared to start the search box
    // empty.
    FFind->setCurrentText(QString());
    FFindButton = new QPushButton(QStringLiteral("検索"), this);
    FFindButton->setObjectName(QStringLiteral("btnFind"));
    choices->addWidget(FFindButton, 3, 2);

    FList = new QTreeWidget(this);
    FList->setObjectName(QStringLiteral("lvPaper"));
    FList->setRootIsDecorated(false);
    FList->setHeaderLabels({QStringLiteral(" 用紙品番"), QStringLiteral(" 面数"),
                            QStringLiteral(" 用紙サイズ"), QStringLiteral(" メーカー名")});
    FList->header()->setSectionsClickable(true);
    FList->setColumnWidth(0, 230);
    FList->setColumnWidth(1, 50);
    FList->setColumnWidth(2, 80);
    FList->setMinimumWidth(480);
    left->addWidget(FList, 1);

    auto* right = new QVBoxLayout;
    top->addLayout(right, 2);
    auto* preview = new QGroupBox(QStringLiteral("プレビュー"), this);
    FPreviewBox = new QVBoxLayout(preview);
    preview->setMinimumSize(200, 260);
    right->addWidget(preview, 1);
    auto* orientation = new QGroupBox(QStringLiteral("用紙の方向"), this);
    auto* orientationLayout = new QHBoxLayout(orientation);
    FPortrait = new QRadioButton(QStringLiteral("縦長"), orientation);
    FLandscape = new QRadioButton(QStringLiteral("横長"), orientation);
    FPortrait->setObjectName(QStringLiteral("rbPortrait"));
    FLandscape->setObjectName(QStringLiteral("rbLandscape"));
    FPortrait->setChecked(true);
    orientationLayout->addWidget(FPortrait);
    orientationLayout->addWidget(FLandscape);
    right->addWidget(orientation);
    auto* design = new QGroupBox(QStringLiteral("デザイン"), this);
    auto* designLayout = new QVBoxLayout(design);
    FSame = new QRadioButton(QStringLiteral("全てのラベルを同じにする"), design);
    FSeparate = new QRadioButton(QStringLiteral("ラベルごとにデザインする"), design);
    FSame->setObjectName(QStringLiteral("rbSame"));
    FSeparate->setObjectName(QStringLiteral("rbSeparate"));
    FSame->setChecked(true);
    designLayout->addWidget(FSame);
    designLayout->addWidget(FSeparate);
    right->addWidget(design);
    auto* details = new QGroupBox(QStringLiteral("用紙の詳細"), this);
    auto* detailsLayout = new QVBoxLayout(details);
    FMemo = new QLabel(details);
    FMemo->setObjectName(QStringLiteral("lblMemo"));
    FMemo->setWordWrap(true);
    detailsLayout->addWidget(FMemo);
    right->addWidget(details);
    FDefault = new QCheckBox(QStringLiteral("標準の用紙にする(&S)"), this);
    FDefault->setObjectName(QStringLiteral("cbDefault"));
    right->addWidget(FDefault);

    auto* papers = new QGridLayout;
    const auto button = [&](const char* name, const QString& caption, int row, int column) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        papers->addWidget(b, row, column);
        return b;
    };
    FAdd = button("btnAdd", QStringLiteral("新規登録"), 0, 0);
    FEdit = button("btnEdit", QStringLiteral("用紙編集"), 0, 1);
    FDelete = button("btnDelete", QStringLiteral("用紙削除"), 0, 2);
    FUpdates = button("btnUpdateInfo", QStringLiteral("更新情報"), 0, 3);
    connect(FAdd, &QPushButton::clicked, this, [this] { EditPaper(true); });
    connect(FEdit, &QPushButton::clicked, this, [this] { EditPaper(false); });
    connect(FDelete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    // These buttons and the maintenance menu exist only in advanced mode; FAdvanced also widens
    // filtering, searching, editing and deleting.
    if (FAdvanced) {
        auto* order = button("btnPaperOrder", QStringLiteral("用紙順の変更"), 1, 0);
        auto* purposes = button("btnPurposes", QStringLiteral("用途IDの編集"), 1, 1);
        auto* extended = button("btnExtended", QStringLiteral("拡張機能..."), 1, 2);
        auto* menu = new QMenu(extended);
        menu->setObjectName(QStringLiteral("pmExtended"));
        BuildMaintenanceMenu(*menu);
        extended->setMenu(menu);
        connect(order, &QPushButton::clicked, this, [this] { EditPaperOrder(); });
        connect(purposes, &QPushButton::clicked, this, [this] { EditPurposes(); });
    }
    connect(FUpdates, &QPushButton::clicked, this, [this] { ShowPaperUpdateInfo(this, FCatalogue); });
    right->addLayout(papers);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    FOk = buttons->button(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    right->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The maker and group choices depend on the genre, so they are refilled before filtering. A
    // maker or group change only filters.
    connect(FGenre, &QComboBox::activated, this, [this] {
        FillChoices();
        ShowFiltered();
    });
    for (QComboBox* c : {FMaker, FGroup}) connect(c, &QComboBox::activated, this, [this] { ShowFiltered(); });
    connect(FFindButton, &QPushButton::clicked, this, [this] { Find(FFind->currentText()); });
    connect(FFind->lineEdit(), &QLineEdit::returnPressed, this, [this] { Find(FFind->currentText()); });
    // Enter in the search box searches rather than closing the dialog.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        const bool searching = now && (now == FFind || FFind->isAncestorOf(now));
        FFindButton->setDefault(searching);
        FOk->setDefault(!searching);
    });
    connect(FList, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    // A double click goes through accept and all its checks, like OK.
    connect(FList, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(FList->header(), &QHeaderView::sectionClicked, this, [this](int column) { SortBy(column); });
    // Orientation is applied to the preview's clone, so a toggle rebuilds the preview.
    for (QRadioButton* r : {FPortrait, FLandscape})
        connect(r, &QRadioButton::toggled, this, [this] { UpdatePreview(); });

    // The model must be built before FillChoices and ShowFiltered read it, hence this order.
    FGenre->setCurrentIndex(1);
    Rebuild();
    FillChoices();
    ShowFiltered();
}

TfrmPaperSelect::~TfrmPaperSelect() = default;

// FPending may be null; when set, it and its maker prefix are added to the model so the document's
// paper can be listed.
void TfrmPaperSelect::Rebuild() { FModel.Build(FCatalogue, FPending.get(), FPendingPrefix); }

int TfrmPaperSelect::Genre() const { return FGenre->currentIndex(); }

void TfrmPaperSelect::FillChoices() {
    // The previous choice is kept if it is still offered, otherwise the first item is used, and a
    // box with one item or fewer is disabled. Example: maker "A" missing after a genre change
    // resets to index 0.
    const auto fill = [](QComboBox* box, const QStringList& items) {
        const QString previous = box->currentText();
        box->clear();
        box->addItems(items);
        const int again = int(items.indexOf(previous));
        box->setCurrentIndex(again >= 0 ? again : 0);
        box->setEnabled(items.size() > 1);
    };
    fill(FMaker, FModel.Makers(Genre(), FCatalogue.CompanyList()));
    fill(FGroup, FModel.Groups(Genre(), FCatalogue.GroupList()));
}

void TfrmPaperSelect::ShowFiltered() {
    ShowRows(FModel.Filter(Genre(), FMaker->currentText(), FGroup->currentText(), FAdvanced));
    // Making the first row current fires the selection handler, which updates the buttons and the
    // preview.
    if (FList->topLevelItemCount() > 0) FList->setCurrentItem(FList->topLevelItem(0));
}

void TfrmPaperSelect::ShowRows(const std::vector<int>& entries) {
    // Sorting is off while filling so rows keep the model's order. FSortColumn is reset so the
    // next header click sorts ascending.
    FList->setSortingEnabled(false);
    FList->clear();
    for (int index : entries) {
        const TPaperInfoUI& e = FModel.Entries()[size_t(index)];
        auto* row = new TPaperRow(FList, QStringList{e.Name, PaperFaceCountText(*e.Paper),
                                                     PaperSizeText(*e.Paper), e.Maker});
        row->setData(0, kEntryRole, index);
    }
    FSortColumn = -1;
    // Called directly so buttons, memo and preview match the new rows even when none is current.
    SelectionChanged();
}

// Clicking column 1 from -1 sorts ascending and stores 1; clicking it again sorts descending and
// stores -1; a third click sorts ascending again. Clicking another column always starts ascending.
void TfrmPaperSelect::SortBy(int column) {
    // Once ascending, again descending; a third click starts over.
    const bool descending = FSortColumn == column;
    FList->sortItems(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    FSortColumn = descending ? -1 : column;
}

void TfrmPaperSelect::Find(const QString& key) {
    // Blank keys do nothing and are not recorded.
    if (key.trimmed().isEmpty()) return;
    if (FFindHistory) {
        FFindHistory->Add(key);
        // Clearing the combo also empties its text, so the key is put back after the items are
        // reloaded.
        FFind->clear();
        FFind->addItems(FFindHistory->Items());
        FFind->setCurrentText(key);
    }
    ShowRows(FModel.Search(key, FAdvanced));
    if (FList->topLevelItemCount() > 0) FList->setCurrentItem(FList->topLevelItem(0));
}

void TfrmPaperSelect::SelectEntry(int entry) {
    // Only shown rows are searched. An entry that is filtered out, or -1, leaves the selection
    // unchanged.
    for (int i = 0; i < FList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = FList->topLevelItem(i);
        if (row->data(0, kEntryRole).toInt() != entry) continue;
        FList->setCurrentItem(row);
        FList->scrollToItem(row);
        return;
    }
}

const TPaperInfoUI* TfrmPaperSelect::SelectedEntry() const {
    QTreeWidgetItem* row = FList->currentItem();
    // A row can be current without being selected, and then no entry counts as chosen. The stored
    // index is range checked against the model.
    if (!row || !row->isSelected()) return nullptr;
    const int index = row->data(0, kEntryRole).toInt();
    if (index < 0 || size_t(index) >= FModel.Entries().size()) return nullptr;
    return &FModel.Entries()[size_t(index)];
}

QString TfrmPaperSelect::SelectedName() const {
    const TPaperInfoUI* e = SelectedEntry();
    return e ? e->Name : QString();
}

void TfrmPaperSelect::UpdateButtons() {
    const TPaperInfoUI* e = SelectedEntry();
    // Add needs a selected paper as its template and an editor. Edit and Delete are limited to
    // user papers unless in advanced mode.
    const bool mayChange = e && (e->UserPaper || FAdvanced);
    FOk->setEnabled(e != nullptr);
    FAdd->setEnabled(e && FPaperEditor);
    FEdit->setEnabled(mayChange && FPaperEditor);
    FDelete->setEnabled(mayChange);
}

void TfrmPaperSelect::SelectionChanged() {
    const TPaperInfoUI* e = SelectedEntry();
    UpdateButtons();
    FMemo->setText(e ? e->Memo : QString());
    const auto* matrix = e ? dynamic_cast<const TMatrixPaperInfo*>(e->Paper) : nullptr;
    // The choice of one design or one per card applies only to matrix papers with more than one
    // face.
    const bool designs = matrix && matrix->FaceCount() > 1;
    FSame->setEnabled(designs);
    FSeparate->setEnabled(designs);
    UpdatePreview();
}

void TfrmPaperSelect::UpdatePreview() {
    // The picker refers to FPreviewPaper, so it is deleted before the clone it points to is
    // released.
    delete FPreview;
    FPreview = nullptr;
    FPreviewPaper.reset();
    const TPaperInfoUI* e = SelectedEntry();
    if (!e) return;
    // A clone takes the orientation, so the catalogue entry is left unchanged.
    FPreviewPaper = e->Paper->Clone();
    FPreviewPaper->SetLandscape(FLandscape->isChecked());
    FPreview = new TPaperPicker(*FPreviewPaper, this);
    FPreview->setObjectName(QStringLiteral("pbPreview"));
    // Clicks pass through, so the preview cannot toggle faces.
    FPreview->setAttribute(Qt::WA_TransparentForMouseEvents);
    FPreview->SetFacePictures(DesignPictures(*FPreviewPaper));
    FPreviewBox->addWidget(FPreview);
}

void TfrmPaperSelect::Preselect(const TPaperInfo& paper, bool separately) {
    TDocumentPaper found = FindDocumentPaper(FCatalogue, paper);
    // A paper not found in the catalogue is held as pending with its maker prefix, and Rebuild
    // then lists it.
    if (!found.InCatalogue) {
        FPending = std::move(found.Paper);
        FPendingPrefix = found.MakerPrefix;
    }
    Rebuild();
    const QString name = FPending ? FPending->PaperName() : found.Paper->PaperName();
    const int entry = FModel.IndexOfName(name);
    FPortrait->setChecked(!paper.Landscape());
    FLandscape->setChecked(paper.Landscape());
    FSeparate->setChecked(separately);
    FSame->setChecked(!separately);
    if (entry < 0) return;
    const TPaperInfoUI& e = FModel.Entries()[size_t(entry)];
    TAppFrame* frame = AppFrame();
    int genre = Genre();
    // A non-user paper of genre 1 opens genre 1; other non-user papers keep the current genre. A
    // user paper opens the stored default genre, falling back to the recent genre if it is in the
    // used history, else the user genre.
    if (!e.UserPaper) {
        if (e.Genre == 1) genre = 1;
    } else {
        const int fallback =
            FModel.UsedPapers().contains(e.Name) ? TPapersUI::kRecentGenre : TPapersUI::kUserGenre;
        genre = frame ? frame->ReadInteger(QStringLiteral("DefaultFaceGenre"), fallback) : fallback;
    }
    const QString defaultGroup =
        frame ? frame->ReadString(QStringLiteral("DefaultFaceGroup"), QString()) : QString();
    // Tried in turn until the paper's row is shown: the remembered group, its
    // own group, its own genre.
    const struct {
        int Genre;
        QString Group;
    } attempts[] = {{genre, defaultGroup}, {genre, e.Group}, {std::max(0, FModel.GenreOf(e, -2)), e.Group}};
    for (const auto& attempt : attempts) {
        // Genres outside the combo are skipped.
        if (attempt.Genre < 0 || attempt.Genre >= FGenre->count()) continue;
        FGenre->setCurrentIndex(attempt.Genre);
        FillChoices();
        if (const int g = FGroup->findText(attempt.Group); g >= 0) FGroup->setCurrentIndex(g);
        // The all-makers choice is preferred so the maker filter cannot hide the row; otherwise
        // the paper's own maker is chosen.
        if (const int m = FMaker->findText(TPapersUI::AllMakers()); m >= 0)
            FMaker->setCurrentIndex(m);
        else if (const int own = FMaker->findText(e.Maker); own >= 0)
            FMaker->setCurrentIndex(own);
        ShowFiltered();
        SelectEntry(entry);
        // Stops at the first attempt that shows the paper. If none does, the last attempt's list
        // stays.
        if (SelectedName() == e.Name) break;
    }
    // The radio buttons follow the paper again: the list's first row was shown in between.
    FSeparate->setChecked(separately);
    FSame->setChecked(!separately);
}

void TfrmPaperSelect::SetDocument(int cardCount, std::function<bool(int card)> cardHasObjects) {
    // Without this callback, accept asks nothing about the document's cards.
    FCardCount = cardCount;
    FCardHasObjects = std::move(cardHasObjects);
}

std::unique_ptr<TPaperInfo> TfrmPaperSelect::Paper() const {
    const TPaperInfoUI* e = SelectedEntry();
    if (!e) return nullptr;
    // A clone carrying the chosen orientation; the caller owns it. Null when nothing is selected.
    std::unique_ptr<TPaperInfo> paper = e->Paper->Clone();
    paper->SetLandscape(FLandscape->isChecked());
    return paper;
}

std::unique_ptr<TExPaperInfo> TfrmPaperSelect::ExtraInfo() const {
    // Looked up by the selected name, which is empty when no paper is selected.
    return FCatalogue.FindExPaperInfo(SelectedName());
}

std::unique_ptr<TExMeishiInfo> TfrmPaperSelect::CardInfo() const {
    return FCatalogue.FindMeishiInfo(SelectedName());
}

void TfrmPaperSelect::accept() {
    const TPaperInfoUI* e = SelectedEntry();
    if (!e) return;
    if (FCardHasObjects) {
        const int count = e->Paper->FaceCount();
        bool lost = false;
        // Example: a 10-face paper and a 12-card document with objects on card 11 counts as lost,
        // so the delete question is asked. Objects only on card 0 ask the move question instead.
        // No objects asks nothing. A no keeps the dialog open.
        for (int i = count; i < FCardCount && !lost; ++i) lost = FCardHasObjects(i);
        bool any = lost;
        for (int i = 0; i < FCardCount && !any; ++i) any = FCardHasObjects(i);
        if (lost ? !Confirm(kAskDelete) : any && !Confirm(kAskMove)) return;
    }
    // When the separate option is disabled (a non-matrix paper or a single face), designs count as
    // separate.
    FSeparately = FSeparate->isEnabled() ? FSeparate->isChecked() : true;
    // A negative index marks the pending document paper. It is stored, and extra info carrying its
    // maker prefix is added unless some already exists.
    if (e->Index < 0 && FPending) {
        // The document's paper joins the catalogue now that it was chosen.
        FCatalogue.Store(*FPending);
        if (!FCatalogue.FindExPaperInfo(FPending->PaperName())) {
            TExPaperInfo extra;
            extra.SetPaperName(FPending->PaperName());
            extra.SetCompany(FPendingPrefix);
            FCatalogue.StoreExtraInfo(TPapersV2::ExtraInfosName(), extra);
        }
    }
    if (TAppFrame* frame = AppFrame()) {
        // Defaults are written only when the checkbox is ticked.
        if (FDefault->isChecked()) {
            frame->WriteString(QStringLiteral("DefaultPaperName"), e->Name);
            frame->WriteBool(QStringLiteral("DefaultDesign"), FSeparately);
            frame->WriteBool(QStringLiteral("DefaultLandScape"), FLandscape->isChecked());
            frame->WriteInteger(QStringLiteral("DefaultFaceGenre"), Genre());
            frame->WriteString(QStringLiteral("DefaultFaceGroup"), FGroup->currentText());
            frame->WriteString(QStringLiteral("DefaultFaceMaker"), FMaker->currentText());
        }
    }
    // The chosen paper is recorded in the used history before the dialog closes.
    if (FUsedPapers) FUsedPapers->Add(e->Name);
    QDialog::accept();
}

// --- user papers and catalogue maintenance

void TfrmPaperSelect::SetPaperEditor(TPaperEditor editor) {
    FPaperEditor = std::move(editor);
    // Add and Edit depend on the editor being set.
    UpdateButtons();
}

void TfrmPaperSelect::SetDesignSource(TDesignSource source) {
    FDesignSource = std::move(source);
    // The source replaces the catalogue's design records when set.
    UpdatePreview();
}

std::vector<QImage> TfrmPaperSelect::DesignPictures(const TPaperInfo& paper) const {
    std::vector<QImage> pictures;
    try {
        const std::unique_ptr<TImagePaperInfo> info =
            FDesignSource ? FDesignSource(paper.PaperName())
                          : TPaperRecords::Find(FCatalogue, paper.PaperName()).Image;
        if (!info || info->IsEmpty()) return pictures;
        // At 96 dpi this is 0.3 × 25400 / 96 ≈ 79.4, rounded to 79; it is never below 1.
        const int scale = std::max(1, int(std::lround(kDesignPixelsPerUnit * 254 * 100 / ScreenDPI())));
        // One picture per face. A face whose design adds no objects gets a null picture and stays
        // plain in the picker.
        for (int i = 0; i < paper.FaceCount(); ++i) {
            TFaceInfo face;
            paper.GetFaceInfo(i, face);
            TOwnedDOList objects;
            AppendPaperDesign(*info, paper, i, objects);
            QImage picture;
            if (!objects.Empty()) RenderObjectsToBitmap(face, objects, picture, scale);
            pictures.push_back(std::move(picture));
        }
    } catch (const std::exception&) {
        // A design that cannot be read leaves the preview plain; the paper can still be chosen.
        pictures.clear();
    }
    return pictures;
}

void TfrmPaperSelect::EditPaper(bool adding) {
    const TPaperInfoUI* e = SelectedEntry();
    if (!e || !FPaperEditor) return;
    // The editor returns the added or changed paper's name, or an empty name when nothing changed.
    const QString name = FPaperEditor(FCatalogue, *e->Paper, adding);
    if (name.isEmpty()) return;
    Rebuild();
    // An added paper is shown in the user genre.
    if (adding) FGenre->setCurrentIndex(TPapersUI::kUserGenre);
    FillChoices();
    ShowFiltered();
    SelectEntry(FModel.IndexOfName(name));
}

void TfrmPaperSelect::DeleteSelected() {
    const TPaperInfoUI* e = SelectedEntry();
    if (!e || !(e->UserPaper || FAdvanced)) return;
    TAppFrame* frame = AppFrame();
    if (!frame || frame->MessageBoxFmt(kAskDeletePaper, mbYes | mbNo, mbYes, mbNo, e->Name) != mrYes) return;
    // The group and index are copied because Rebuild during Refresh replaces the entry e points
    // to.
    const QString group = e->Group;
    const int index = e->Index;
    Maintain(QString(), false, [&] {
        if (index >= 0)
            FCatalogue.Delete(index);
        else
            FPending.reset(); // the document's paper was only offered
    });
    Refresh(QString(), group);
}

void TfrmPaperSelect::Refresh(const QString& keepName, const QString& keepGroup) {
    Rebuild();
    FillChoices();
    // The group is restored only if it is still offered after the rebuild.
    if (const int g = FGroup->findText(keepGroup); !keepGroup.isEmpty() && g >= 0) FGroup->setCurrentIndex(g);
    ShowFiltered();
    // The name is reselected only if its row is shown.
    if (!keepName.isEmpty()) SelectEntry(FModel.IndexOfName(keepName));
}

void TfrmPaperSelect::Maintain(const QString& question, bool refresh, const std::function<void()>& command) {
    TAppFrame* frame = AppFrame();
    // An empty question asks nothing; a question with no application frame refuses the command.
    if (!question.isEmpty() && !(frame && frame->Confirm(question))) return;
    // The selection and group are captured before the command so Refresh can restore them.
    const QString kept = SelectedName();
    const QString group = FGroup->currentText();
    try {
        // An exception is reported as a message, and the refresh still runs afterwards.
        command();
    } catch (const std::exception& error) {
        if (frame) frame->ShowMessage(MessageOf(error));
    }
    if (refresh) Refresh(kept, group);
}

void TfrmPaperSelect::BuildMaintenanceMenu(QMenu& menu) {
    const auto entry = [&](const char* name, const QString& caption) {
        QAction* a = menu.addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    const auto item = [&](const char* name, const QString& caption, auto action) {
        connect(entry(name, caption), &QAction::triggered, this, action);
    };
    item("actUpdateInfo", QStringLiteral("更新情報(&U)..."),
         [this] { ShowPaperUpdateInfo(this, FCatalogue); });
    item("actMergePapers", QStringLiteral("用紙情報のマージ(&M)..."), [this] {
        const QString kept = SelectedName();
        const QString group = FGroup->currentText();
        TQtFileDialogs own(this);
        // FDialogs is used when set; otherwise dialogs local to this click are used.
        const bool merged = MergePaperCatalogue(FCatalogue, FDialogs ? *FDialogs : own);
        if (merged) Refresh(kept, group);
    });
    menu.addSeparator();
    item("actAllSystemPapers", QStringLiteral("全てをシステム用紙に(&R)..."),
         [this] { Maintain(kAskAllSystem, true, [this] { MakeAllSystemPapers(FCatalogue); }); });
    item("actEditGroups", QStringLiteral("グループ編集(&G)..."), [this] { EditGroups(); });
    item("actEditMakers", QStringLiteral("用紙メーカー編集(&M).."), [this] { EditMakers(); });
    item("actEditPurposes", QStringLiteral("用途IDの編集(&P)..."), [this] { EditPurposes(); });
    item("actPaperOrder", QStringLiteral("用紙順の変更(&O)..."), [this] { EditPaperOrder(); });
    menu.addSeparator();
    item("actClearPurposes", QStringLiteral("すべての用紙用途の削除(&A)..."),
         [this] { Maintain(kAskClearPurposes, false, [this] { ClearAllPurposes(FCatalogue); }); });
    item("actOptimisePurposes", QStringLiteral("用途情報の最適化"),
         [this] { Maintain(kAskOptimise, true, [this] { SpreadCataloguePurposes(FCatalogue); }); });
    item("actExportGroups", QStringLiteral("グループ名の出力"), [this] { ExportGroups(); });
}

void TfrmPaperSelect::EditGroups() {
    TfrmEditPaperGroup editor(GroupListWithPapers(FCatalogue), this);
    if (editor.exec() != QDialog::Accepted) return;
    // The edited names replace the catalogue's group list, and the list is refreshed.
    Maintain(QString(), true, [&] { FCatalogue.SetGroupList(editor.Names()); });
}

void TfrmPaperSelect::EditMakers() {
    TfrmEditPaperMaker editor(MakerListWithPapers(FCatalogue), this);
    if (editor.exec() != QDialog::Accepted) return;
    Maintain(QString(), true, [&] { FCatalogue.SetCompanyList(editor.Names()); });
}

void TfrmPaperSelect::EditPurposes() {
    TfrmEditPurpose editor(FCatalogue.PurposeList(), this);
    if (editor.exec() != QDialog::Accepted) return;
    Maintain(QString(), true, [&] {
        TPurposeList purposes;
        editor.GetList(purposes);
        FCatalogue.ReplacePurposeList(purposes);
    });
}

void TfrmPaperSelect::EditPaperOrder() {
    QStringList names;
    // Papers are passed as one name per line in catalogue order; ReorderByLines applies the edited
    // text.
    for (int i = 0; i < FCatalogue.Count(); ++i) names << FCatalogue.Papers(i)->PaperName();
    TfrmStringsEditor editor(names, this);
    if (editor.exec() != QDialog::Accepted) return;
    Maintain(QString(), true, [&] { ReorderByLines(FCatalogue, editor.Text()); });
}

void TfrmPaperSelect::ExportGroups() {
    // Dialogs are created once and kept in FDialogs, so later exports and merges reuse them.
    if (!FDialogs) {
        FOwnDialogs = std::make_unique<TQtFileDialogs>(this);
        FDialogs = FOwnDialogs.get();
    }
    TFileDialogRequest request;
    request.Title = QStringLiteral("グループ名の出力");
    request.Filter = QStringLiteral("テキスト(*.txt)|*.txt|All Files|*.*");
    request.DefaultExt = QStringLiteral("txt");
    const TFileDialogAnswer answer = FDialogs->SaveFile(request);
    // A cancelled dialog or an empty file name does nothing.
    if (!answer.Accepted || answer.FileName.isEmpty()) return;
    try {
        WriteGroupNames(FCatalogue, answer.FileName);
    } catch (const std::exception& error) {
        // A write failure shows the file name and the error text.
        if (TAppFrame* frame = AppFrame())
            frame->MessageBoxFmt(kGroupsNotWritten, mbOK, mbOK, mbOK, answer.FileName, MessageOf(error));
    }
}

} // namespace vellum
