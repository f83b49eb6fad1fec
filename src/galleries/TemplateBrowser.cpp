/*
 * Builds the library page: orientation, size, genre and sub-genre choices above a stack that shows
 * either the thumbnail list or a missing-library message. Open loads the library index, restores
 * the choices remembered earlier in the run and lists the matching folder. Each combo change
 * refills the combos that depend on it and lists again. The remembered choices live in one
 * function-local static shared by every instance, updated on selection and listing except while
 * Open is restoring them.
 */
#include "galleries/TemplateBrowser.h"

#include "appframe/AppFrame.h"
#include "galleries/TemplateThumbs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <tuple>

namespace vellum {
namespace {

// The frame resolves this relative path; an empty result means the library is treated as missing.
const QString kIndexFile = QStringLiteral("Data\\Template\\Template.dat");

// The choices of the page, kept while the program runs.
struct TRemembered {
    QString Genre;
    QString SubGenre;
    // -1 means no row; Open restores a row only if it is below the new list's count.
    int Position = -1;
    // A size combo index (1 is "100"), not pixels.
    int Size = 1;
};
TRemembered& Remembered() {
    static TRemembered remembered;
    return remembered;
}

} // namespace

TfrmTemplateBrowser::TfrmTemplateBrowser(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmTemplateBrowser"));
    auto* layout = new QVBoxLayout(this);
    auto* choices = new QGridLayout;
    layout->addLayout(choices);
    const auto box = [&](const char* name, const QString& caption, int row, int column) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QString::fromLatin1(name));
        auto* label = new QLabel(caption, this);
        label->setBuddy(combo);
        choices->addWidget(label, row, column);
        choices->addWidget(combo, row, column + 1);
        // Both are returned so the sub-genre label can be hidden together with its combo.
        return std::pair{combo, label};
    };
    FOrientation = box("cbOrientation", QStringLiteral("方向:"), 0, 0).first;
    FOrientation->addItems({QStringLiteral("横長"), QStringLiteral("縦長")});
    FSize = box("cbSize", QStringLiteral("サイズ:"), 0, 2).first;
    FSize->addItems(
        {QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("150"), QStringLiteral("200")});
    FGenre = box("cbGenre", QStringLiteral("ジャンル:"), 1, 0).first;
    std::tie(FSubGenre, FSubGenreLabel) = box("cbSubGenre", QStringLiteral("サブジャンル:"), 1, 2);
    choices->setColumnStretch(1, 1);
    choices->setColumnStretch(3, 1);

    FPages = new QStackedWidget(this);
    FThumbs = new TTemplateThumbs(FPages);
    FThumbs->setObjectName(QStringLiteral("lvTemplates"));
    FMissing = new QLabel(FPages);
    FMissing->setObjectName(QStringLiteral("lblMissing"));
    FMissing->setAlignment(Qt::AlignCenter);
    QFont bold = FMissing->font();
    bold.setBold(true);
    FMissing->setFont(bold);
    FPages->addWidget(FThumbs);
    FPages->addWidget(FMissing);
    layout->addWidget(FPages, 1);

    // The orientation decides which genres exist, so genres and, through FillGenres, sub-genres
    // are rebuilt before listing.
    connect(FOrientation, &QComboBox::activated, this, [this] {
        FillGenres();
        ListFolder();
    });
    connect(FGenre, &QComboBox::activated, this, [this] {
        FillSubGenres();
        ListFolder();
    });
    connect(FSubGenre, &QComboBox::activated, this, [this] { ListFolder(); });
    connect(FSize, &QComboBox::activated, this, [this](int choice) {
        Remembered().Size = choice;
        FThumbs->SetSizeChoice(choice);
    });
    FThumbs->OnSelect = [this] {
        Remember();
        if (OnSelectionChanged) OnSelectionChanged();
    };
}

bool TfrmTemplateBrowser::Landscape() const { return FOrientation->currentIndex() == 0; }

void TfrmTemplateBrowser::Open(const QString& purpose, const TRect& face) {
    // An empty purpose falls back to "Meishi".
    FPurpose = purpose.isEmpty() ? QStringLiteral("Meishi") : purpose;
    FFace = face;
    TAppFrame* frame = AppFrame();
    const QString file = frame ? frame->LocateFile(kIndexFile) : QString();
    FFound = !file.isEmpty() && FIndex.Load(file);
    if (FFound) FIndex.SelectPurpose(FPurpose);
    // With no index every combo is disabled, nothing is listed and the remembered choices are left
    // untouched.
    if (!FFound) {
        const QString app = frame ? frame->Expand(QStringLiteral("$(AppName)")) : QString();
        FMissing->setText(
            QStringLiteral("テンプレート集が見つかりません。\n\n%1の\nCDを正しくセットしてください。")
                .arg(app));
        FPages->setCurrentWidget(FMissing);
        for (QComboBox* c : {FOrientation, FGenre, FSubGenre, FSize}) c->setEnabled(false);
        return;
    }
    FPages->setCurrentWidget(FThumbs);
    // A square face selects portrait (index 1); ListFolder also counts a square face as not
    // landscape, so a square is never turned.
    FOrientation->setCurrentIndex(face.Height() >= face.Width() ? 1 : 0);
    FSize->setCurrentIndex(Remembered().Size);
    FThumbs->SetSizeChoice(Remembered().Size);
    // While set, Remember returns at once, so the OnSelect and ListFolder calls below cannot
    // overwrite the remembered genre, sub-genre and row with the defaults FillGenres leaves in
    // place before they are applied.
    FRestoring = true;
    FillGenres();
    if (const int g = FGenre->findText(Remembered().Genre); g >= 0) {
        FGenre->setCurrentIndex(g);
        FillSubGenres();
        if (const int s = FSubGenre->findText(Remembered().SubGenre); s >= 0) FSubGenre->setCurrentIndex(s);
    }
    const int position = Remembered().Position;
    ListFolder();
    // The remembered row is dropped when the restored folder has fewer items.
    if (position >= 0 && position < FThumbs->count()) FThumbs->setCurrentRow(position);
    FRestoring = false;
}

void TfrmTemplateBrowser::FillGenres() {
    FGenre->clear();
    FGenre->addItems(FIndex.Genres(Landscape()));
    // With no genres the combo is disabled and FillSubGenres queries with an empty genre name.
    FGenre->setEnabled(FGenre->count() > 0);
    FillSubGenres();
}

void TfrmTemplateBrowser::FillSubGenres() {
    FSubGenre->clear();
    FSubGenre->addItems(FIndex.SubGenres(FGenre->currentText(), Landscape()));
    const bool any = FSubGenre->count() > 0;
    // A genre without sub-genres hides the row; its currentText is then empty and goes to Folder
    // as such.
    FSubGenre->setVisible(any);
    FSubGenreLabel->setVisible(any);
}

void TfrmTemplateBrowser::ListFolder() {
    TTemplateList list;
    const QString folder = FIndex.Folder(FGenre->currentText(), FSubGenre->currentText(), Landscape());
    // The other orientation than the face's looks for cards turned a quarter.
    TRect face = FFace;
    // Example: a face 91 wide and 55 high shown under portrait becomes a rectangle with the same
    // top-left, 55 wide and 91 high.
    const bool faceLandscape = face.Width() > face.Height();
    if (faceLandscape != Landscape())
        face = {face.Left, face.Top, face.Left + face.Height(), face.Top + face.Width()};
    // An empty folder leaves the list empty, so Show clears the thumbnails.
    if (!folder.isEmpty()) list.Fill(folder, FPurpose, face);
    FThumbs->Show(list, face);
    if (!FRestoring) Remember();
    if (OnSelectionChanged) OnSelectionChanged();
}

void TfrmTemplateBrowser::Remember() {
    if (FRestoring) return;
    Remembered().Genre = FGenre->currentText();
    Remembered().SubGenre = FSubGenre->currentText();
    Remembered().Position = FThumbs->currentRow();
}

} // namespace vellum
