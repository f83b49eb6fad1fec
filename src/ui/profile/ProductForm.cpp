/*
 * Builds the profile manager window around a TProfileManager that holds all edits to the database;
 * the window forwards user actions to it and redraws from its hooks. The grid shows
 * TProfileGridModel rows, and the tabs hold one line edit per field, each pushing typed text to
 * the manager, while Shown refills the edits, merge box and pictures from the manager's shown
 * profile. Grid and manager follow each other both ways: GridRowChanged selects the clicked row in
 * the manager, SyncGrid moves the grid to the manager's position, and FSyncing stops the echo.
 * Choose and CloseWindow close the window only after Finish has written back.
 */
#include "ui/profile/ProductForm.h"

#include "appframe/AppFrame.h"
#include "base/Format.h"
#include "commands/ProfileGridModel.h"
#include "commands/ProfileManager.h"
#include "profile/ProfileDB2.h"
#include "profile/ProfileFields.h"
#include "profile/ProfileInfo2.h"
#include "ui/profile/ProfileFindForm.h"
#include "ui/profile/ProfileSortForm.h"
#include "ui/profile/SelectFaceForm.h"
#include "ui/widgets/ProgressForm.h"
#include "ui/widgets/QtFileDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace vellum {
namespace {

// Indexed by field group: caption 0 goes to the page from CreateBasicPage, the others to pages
// from CreateFieldPage.
const char* const kTabCaptions[kProfileFieldGroupCount] = {"基本情報", "個人情報",   "個人(英語)",
                                                           "会社情報", "会社(英語)", "自由項目"};

} // namespace

// Members initialise in declaration order, so the manager exists before the model and grid built
// on the same db.
TfrmProduct::TfrmProduct(TProfileDB2& db, const TGUID& wanted, IFileDialogs* dialogs, QWidget* parent)
    : QDialog(parent), FManager(std::make_unique<TProfileManager>(db)), FDialogs(dialogs),
      FModel(new TProfileGridModel(db, this)), FGrid(new QTableView(this)), FTabs(new QTabWidget(this)),
      FMerge(new QCheckBox(QStringLiteral("差込み選択"), this)) {
    setObjectName(QStringLiteral("frmProduct"));
    setWindowTitle(QStringLiteral("プロフィール情報の登録"));
    // With no dialogs given, the window's own TQtFileDialogs are kept in FOwnDialogs, so
    // SelectPicture always has a dialog source.
    if (!FDialogs) {
        FOwnDialogs = std::make_unique<TQtFileDialogs>(this);
        FDialogs = FOwnDialogs.get();
    }
    // Default hooks run each dialog modally; replacing them lets a caller answer without exec.
    RunSortDialog = [](TfrmProfileSort& dialog) { return dialog.exec() == QDialog::Accepted; };
    RunFindDialog = [](TfrmProfileFind& dialog) { return dialog.exec() == QDialog::Accepted; };
    RunSelectFace = [](TfrmSelectFace& dialog) { return dialog.exec() == QDialog::Accepted; };

    // The grid: sizes fixed up front, so nothing measures ten thousand rows.
    FGrid->setObjectName(QStringLiteral("grdProfiles"));
    FGrid->setModel(FModel);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setWordWrap(false);
    FGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus 6 px, and Fixed mode stops the header from sizing each
    // row.
    FGrid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    FGrid->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    FGrid->horizontalHeader()->setDefaultSectionSize(110);
    // The merge mark column is narrowed to 40 px; every other column starts at 110.
    FGrid->horizontalHeader()->resizeSection(kMergeMarkField, 40);
    FGrid->setStyleSheet(QStringLiteral("QTableView::item { padding-left: 4px; }"));
    FGrid->setDragEnabled(true);
    FGrid->setAcceptDrops(true);
    FGrid->setDragDropMode(QAbstractItemView::DragDrop);
    // Drops overwrite in place as a copy; the model reports the source and target rows through
    // OnDrag.
    FGrid->setDragDropOverwriteMode(true);
    FGrid->setDefaultDropAction(Qt::CopyAction);
    FGrid->setDropIndicatorShown(true);
    // Connected after setModel, because setModel gives the view a new selection model and an
    // earlier connection would hang on the old one.
    connect(FGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { GridRowChanged(current.row()); });
    // The drop finishes before the question is asked and the rows move.
    FModel->OnDrag = [this](int from, int to) {
        // from and to are captured by value, since the deferred call runs after this lambda has
        // returned.
        QTimer::singleShot(0, this, [this, from, to] { FManager->Drag(from, to); });
    };

    auto* commands = new QVBoxLayout;
    // Caption and command pairs; their order is the top-to-bottom order of the buttons, and
    // Button() finds them by these captions.
    const std::pair<const char*, std::function<void()>> gridCommands[] = {
        {"ソート", [this] { SortCommand(); }},
        {"上へ", [this] { FManager->MoveUp(); }},
        {"下へ", [this] { FManager->MoveDown(); }},
        {"複写", [this] { FManager->Copy(); }},
        {"追加", [this] { FManager->Add(); }},
        {"削除", [this] { FManager->Delete(); }},
        {"全選択", [this] { FManager->SelectAll(true); }},
        {"全解除", [this] { FManager->SelectAll(false); }},
        {"検索", [this] { SearchCommand(); }},
        {"置換", [this] { ReplaceCommand(); }},
    };
    for (const auto& [caption, command] : gridCommands)
        commands->addWidget(AddButton(QString::fromUtf8(caption), command));
    // The stretch keeps the buttons packed at the top of the column.
    commands->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(FGrid, 1);
    top->addLayout(commands);

    FMerge->setObjectName(QStringLiteral("chkMerge"));
    // clicked, not toggled, so the setChecked in Shown does not call SetMerge back.
    connect(FMerge, &QCheckBox::clicked, this, [this](bool checked) { FManager->SetMerge(checked); });
    FTabs->setObjectName(QStringLiteral("pgcFields"));
    // The basic page is group 0; the loop builds groups 1 onward.
    FTabs->addTab(CreateBasicPage(), QString::fromUtf8(kTabCaptions[0]));
    for (int group = 1; group < kProfileFieldGroupCount; ++group)
        FTabs->addTab(CreateFieldPage(group), QString::fromUtf8(kTabCaptions[group]));

    auto* closing = new QHBoxLayout;
    closing->addWidget(FMerge);
    closing->addStretch();
    // Default button, so Enter in a line edit presses "選択する".
    QPushButton* choose = AddButton(QStringLiteral("選択する"), [this] { Choose(); });
    choose->setDefault(true);
    closing->addWidget(choose);
    closing->addWidget(AddButton(QStringLiteral("閉じる"), [this] { CloseWindow(); }));

    auto* layout = new QVBoxLayout(this);
    // The grid takes three parts of the height to the tabs' two.
    layout->addLayout(top, 3);
    layout->addWidget(FTabs, 2);
    layout->addLayout(closing);
    resize(900, 680);

    // OnReset rebuilds the whole model and re-syncs the grid; OnRowChanged repaints one row only.
    FManager->OnShown = [this] { Shown(); };
    FManager->OnReset = [this] {
        FModel->Refresh();
        SyncGrid();
    };
    FManager->OnRowChanged = [this](int position) { FModel->RefreshRow(position); };
    FManager->OnProgressCaption = [this](const QString& caption) { ProgressCaption(caption); };
    FManager->OnProgress = [this](int done, int total) {
        // FProgress is null when no caption is open, so progress before a caption is dropped.
        if (FProgress) FProgress->SetProgress(done, total);
    };
    try {
        FManager->Start(wanted);
    } catch (const std::exception& error) {
        TProfileManager::ShowError(error);
    }
}

TfrmProduct::~TfrmProduct() {
    // The grid's children go after the manager: nothing they announce may reach it.
    disconnect(FGrid->selectionModel(), nullptr, this, nullptr);
    // The manager's hooks reach widgets that go with the window.
    FManager->OnShown = nullptr;
    FManager->OnReset = nullptr;
    FManager->OnRowChanged = nullptr;
}

bool TfrmProduct::Execute(TProfileDB2& db, const TGUID& wanted, int& selected, QWidget* parent,
                          IFileDialogs* dialogs) {
    // Set first so callers see -1 when the database is not open.
    selected = -1;
    if (!db.Active()) {
        if (TAppFrame* frame = AppFrame())
            frame->MessageBoxFmt(QStringLiteral("プロフィールファイル %s を開けません"), mbOK, mbOK, mbOK,
                                 db.FileName());
        return false;
    }
    TfrmProduct form(db, wanted, dialogs, parent);
    const bool yes = form.exec() == QDialog::Accepted;
    // Read even when the window closed with No, so the caller always gets the last shown position.
    selected = form.Manager().Position();
    return yes;
}

QPushButton* TfrmProduct::AddButton(const QString& caption, const std::function<void()>& command) {
    auto* button = new QPushButton(caption, this);
    // Enter belongs to "選択する", not to the button that has the focus.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, command);
    // Recorded so Button() can find the button by caption.
    FButtons.push_back(button);
    return button;
}

// Linear search returning the first button whose text matches exactly, mnemonic marks included.
QPushButton* TfrmProduct::Button(const QString& caption) const {
    for (QPushButton* button : FButtons)
        if (button->text() == caption) return button;
    return nullptr;
}

QLineEdit* TfrmProduct::CreateEdit(int field, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("edtField%1").arg(field));
    // textEdited fires only on user typing, so setText in Shown never writes back through
    // SetValue.
    connect(edit, &QLineEdit::textEdited, this,
            [this, field](const QString& text) { FManager->SetValue(field, text); });
    // at() throws std::out_of_range for a field past the array; slot 0 stays null, and Shown
    // starts at 1.
    FEdits.at(size_t(field)) = edit;
    return edit;
}

QWidget* TfrmProduct::CreateFieldPage(int group) {
    auto* page = new QWidget(FTabs);
    auto* grid = new QGridLayout(page);
    const QStringList& labels = FieldGroupLabels(group);
    // Two columns of label and box once a group is long.
    const int perColumn = labels.size() > 7 ? (int(labels.size()) + 1) / 2 : int(labels.size());
    for (int i = 0; i < labels.size(); ++i) {
        const int field = FieldIndex(group, i);
        QLineEdit* edit = CreateEdit(field, page);
        auto* label = new QLabel(labels.at(i), page);
        label->setBuddy(edit);
        const int column = (i / perColumn) * 2;
        grid->addWidget(label, i % perColumn, column);
        grid->addWidget(edit, i % perColumn, column + 1);
    }
    // Stretch on the row under the last one keeps the fields packed at the top.
    grid->setRowStretch(perColumn, 1);
    return page;
}

QWidget* TfrmProduct::CreateBasicPage() {
    auto* page = new QWidget(FTabs);
    auto* form = new QFormLayout;
    const QStringList& labels = FieldGroupLabels(pfgName);
    // Label 0 is the merge mark: the check box below the grid.
    for (int i = 1; i < labels.size(); ++i)
        form->addRow(labels.at(i), CreateEdit(FieldIndex(pfgName, i), page));
    auto* row = new QHBoxLayout(page);
    row->addLayout(form, 2);
    // One group box per picture; the label is stored in FFace or FMark for Shown and PictureLabel.
    for (TProfilePicture which : {TProfilePicture::Face, TProfilePicture::Mark}) {
        auto* box = new QGroupBox(TProfileManager::PictureName(which), page);
        auto* label = new QLabel(box);
        label->setObjectName(which == TProfilePicture::Face ? QStringLiteral("imgFace")
                                                            : QStringLiteral("imgMark"));
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFixedSize(120, 120);
        (which == TProfilePicture::Face ? FFace : FMark) = label;
        auto* select = new QPushButton(QStringLiteral("選択..."), box);
        auto* remove = new QPushButton(QStringLiteral("削除"), box);
        select->setAutoDefault(false);
        remove->setAutoDefault(false);
        connect(select, &QPushButton::clicked, this, [this, which] { SelectPicture(which); });
        connect(remove, &QPushButton::clicked, this, [this, which] {
            // Redraws only when the manager reports that a picture was removed.
            if (FManager->DeletePicture(which)) Shown();
        });
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(select);
        buttons->addWidget(remove);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->addWidget(label, 0, Qt::AlignCenter);
        boxLayout->addLayout(buttons);
        row->addWidget(box);
    }
    return page;
}

// Valid only after CreateBasicPage has set both labels, which the constructor does.
QLabel& TfrmProduct::PictureLabel(TProfilePicture which) const {
    return which == TProfilePicture::Face ? *FFace : *FMark;
}

void TfrmProduct::Shown() {
    for (int field = 1; field < kProfileFieldCount; ++field) {
        QLineEdit* edit = FEdits.at(size_t(field));
        const QString value = FManager->Value(field);
        // Unchanged text keeps the cursor where the user left it.
        if (edit->text() != value) edit->setText(value);
        // Long values show from their start.
        edit->setCursorPosition(0);
    }
    FMerge->setChecked(FManager->Merge());
    ShowPicture(*FFace, FManager->Shown().Face());
    ShowPicture(*FMark, FManager->Shown().Mark());
    SyncGrid();
}

void TfrmProduct::SyncGrid() {
    const int position = FManager->Position();
    // Leaves the grid alone when the position is outside the model, such as -1 for an empty
    // database.
    if (position < 0 || position >= FModel->rowCount()) return;
    FSyncing = true;
    const QModelIndex current = FGrid->currentIndex();
    // Keeps the current column; column 0 when there is no current index.
    const QModelIndex target = FModel->index(position, std::max(current.column(), 0));
    // setCurrentIndex fires currentRowChanged, which GridRowChanged ignores while FSyncing is set.
    if (current.row() != position) FGrid->setCurrentIndex(target);
    FGrid->selectRow(position);
    FGrid->scrollTo(target);
    FSyncing = false;
}

void TfrmProduct::GridRowChanged(int row) {
    // Skips rows below 0 (current index cleared) and the row already shown.
    if (FSyncing || row < 0 || row == FManager->Position()) return;
    FManager->Select(row);
    // A failed write back keeps the profile: the grid goes back to it.
    SyncGrid();
}

void TfrmProduct::ProgressCaption(const QString& caption) {
    // The model is held exactly while a caption is shown; an empty caption closes the window and
    // releases it.
    FModel->Hold(!caption.isEmpty());
    if (caption.isEmpty()) {
        FProgress.reset();
        return;
    }
    // A new caption replaces any open progress window.
    FProgress =
        std::make_unique<TfrmProgress>(caption, QStringLiteral("しばらくお待ちください。"), QString(), this);
    // Marking cannot be stopped halfway; the window only shows how far it is.
    FProgress->OnConfirm = [](const QString&) { return false; };
    // Hides the button box so no cancel can be pressed.
    if (auto* buttons = FProgress->findChild<QDialogButtonBox*>()) buttons->hide();
    FProgress->show();
}

void TfrmProduct::SortCommand() {
    // Each dialog starts from the manager's last choice; cancelling leaves the manager untouched.
    TfrmProfileSort dialog(TProfileManager::LastSort, this);
    if (!RunSortDialog(dialog)) return;
    FManager->Sort(dialog.Choice());
}

void TfrmProduct::SearchCommand() {
    TfrmProfileFind dialog(TProfileManager::LastSearch, this);
    if (!RunFindDialog(dialog)) return;
    FManager->Search(dialog.SearchChoice());
}

void TfrmProduct::ReplaceCommand() {
    TfrmProfileFind dialog(TProfileManager::LastReplace, this);
    if (!RunFindDialog(dialog)) return;
    FManager->Replace(dialog.ReplaceChoice());
}

void TfrmProduct::SelectPicture(TProfilePicture which) {
    const TProfileInfo2& shown = FManager->Shown();
    // The dialog starts from the picture now on the shown profile.
    TfrmSelectFace dialog(which, which == TProfilePicture::Face ? shown.Face() : shown.Mark(), FDialogs,
                          this);
    if (!RunSelectFace(dialog)) return;
    FManager->SetPicture(which, dialog.Picture());
    Shown();
}

// Returns true once written back; any std::exception is shown and gives false.
bool TfrmProduct::Finish() {
    try {
        FManager->WriteBack();
        return true;
    } catch (const std::exception& error) {
        TProfileManager::ShowError(error);
        return false;
    }
}

void TfrmProduct::Choose() {
    if (Finish()) done(QDialog::Accepted);
}

void TfrmProduct::CloseWindow() {
    if (Finish()) done(QDialog::Rejected);
}

// Closing the window calls reject, which writes back like "閉じる" and stays open when that fails.
void TfrmProduct::reject() { CloseWindow(); }

void TfrmProduct::keyPressEvent(QKeyEvent* event) {
    // Escape, Return and Enter all choose, closing with Yes instead of QDialog's Escape-cancels.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Choose();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vellum
