/*
 * Builds the own-documents page: a read-only path field, a browse button, a size choice and a
 * thumbnail list, and fills the list from one folder for a given face. Open picks the starting
 * folder and SetFolder switches folders and records them in the history. Both end in List, which
 * rebuilds the thumbnails and then reports a selection change. The history exists only when an
 * application frame is present, so every use of it is guarded.
 */
#include "galleries/LabelDataBrowser.h"

#include "appframe/AppFrame.h"
#include "appframe/HistoryManager.h"
#include "document/TemplateList.h"
#include "galleries/TemplateThumbs.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace vellum {

TfrmLabelDataBrowser::TfrmLabelDataBrowser(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmLabelDataBrowser"));
    // Without an application frame FHistory stays null: Open then starts in the documents folder
    // and SetFolder records nothing.
    if (AppFrame()) {
        FHistory = std::make_unique<THistoryManager>();
        FHistory->SetRegistryKey(QStringLiteral("$(LabelDataHistory)"));
        FHistory->Load();
    }
    // The browse button calls this member rather than the dialog directly, so replacing it changes
    // how a folder is asked for.
    ChooseFolder = [this](const QString& current) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("パスの選択"), current);
    };
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    FPath = new QLineEdit(this);
    FPath->setObjectName(QStringLiteral("edPath"));
    FPath->setReadOnly(true);
    auto* browse = new QPushButton(QStringLiteral("参照"), this);
    browse->setObjectName(QStringLiteral("btnBrowse"));
    FSize = new QComboBox(this);
    FSize->setObjectName(QStringLiteral("cbSize"));
    FSize->addItems(
        {QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("150"), QStringLiteral("200")});
    // Index 1 is the "100" entry.
    FSize->setCurrentIndex(1);
    row->addWidget(new QLabel(QStringLiteral("フォルダ:"), this));
    row->addWidget(FPath, 1);
    row->addWidget(browse);
    row->addWidget(new QLabel(QStringLiteral("サイズ:"), this));
    row->addWidget(FSize);
    FThumbs = new TTemplateThumbs(this);
    FThumbs->setObjectName(QStringLiteral("lvDocuments"));
    layout->addWidget(FThumbs, 1);
    connect(browse, &QPushButton::clicked, this, [this] {
        // An empty result, from no chooser or a cancelled dialog, leaves the folder as it is.
        const QString chosen = ChooseFolder ? ChooseFolder(FFolder) : QString();
        if (!chosen.isEmpty()) SetFolder(chosen);
    });
    // activated passes the entry index (0 for "50" through 3 for "200"), which SetSizeChoice takes
    // as is.
    connect(FSize, &QComboBox::activated, this, [this](int choice) { FThumbs->SetSizeChoice(choice); });
    FThumbs->OnSelect = [this] {
        if (OnSelectionChanged) OnSelectionChanged();
    };
}

TfrmLabelDataBrowser::~TfrmLabelDataBrowser() = default;

void TfrmLabelDataBrowser::Open(const TRect& face) {
    FFace = face;
    FFolder = FHistory && !FHistory->Items().isEmpty()
                  ? FHistory->Items().front()
                  : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    List();
}

void TfrmLabelDataBrowser::SetFolder(const QString& folder) {
    // Comparing as QDir rather than as strings lets two spellings of the same directory count as
    // equal, so choosing the current folder again neither lists again nor adds a history entry.
    if (QDir(folder) == QDir(FFolder)) return;
    FFolder = folder;
    if (FHistory) FHistory->Add(folder);
    List();
}

void TfrmLabelDataBrowser::List() {
    FPath->setText(QDir::toNativeSeparators(FFolder));
    TTemplateList list;
    // "*" takes the place where the library page passes a purpose.
    list.Fill(FFolder, QStringLiteral("*"), FFace);
    FThumbs->Show(list, FFace);
    // The thumbnails were just replaced, so the listener re-reads the selection.
    if (OnSelectionChanged) OnSelectionChanged();
}

} // namespace vellum
