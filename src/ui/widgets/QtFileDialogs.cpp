/*
 * Runs Qt's own file dialogs for open, save and folder requests, with Japanese labels, an optional
 * picture preview and an optional extra choice box. Run turns the request's filter into name
 * filters and keeps the chosen filter index and the default suffix in step while the dialog is
 * open. It then builds the answer from the final selection. The chosen filter's extension is
 * applied twice: as Qt's default suffix while the dialog runs, and through CompleteExtension on
 * the returned name.
 */
#include "ui/widgets/QtFileDialogs.h"

#include "ui/widgets/FileFilter.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QTreeView>

#include <algorithm>

namespace vellum {
namespace {

// Room for whole names, and the other columns as wide as what they show.
void SizeColumns(QFileDialog& dialog) {
    // At least 780 by 480 pixels, without shrinking a larger dialog.
    dialog.resize(std::max(dialog.width(), 780), std::max(dialog.height(), 480));
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    // The list is looked up by its object name inside Qt's dialog. If it is not found, only the
    // size is set.
    if (!tree) return;
    QHeaderView* header = tree->header();
    const QFontMetrics metrics(tree->font());
    const int pad = 2 * metrics.horizontalAdvance(u'M');
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    const QString widest[] = {QStringLiteral("9999.9 KB"), QStringLiteral("JPEG イメージファイル"),
                              QStringLiteral("2026/12/31 23:59")};
    // Columns 1 to 3 take the width of a wide sample text plus two "M" widths. Taking the minimum
    // with the column count keeps the loop inside widest when the header has fewer columns.
    for (int column = 1; column < std::min(header->count(), 4); ++column) {
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        header->resizeSection(column, metrics.horizontalAdvance(widest[column - 1]) + pad);
    }
}

void PrepareDialog(QFileDialog& dialog, bool save) {
    // Qt's own dialog on every desktop: the default extension must follow the
    // filter and the labels must be Japanese, which native dialogs do not promise.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::LookIn,
                        save ? QStringLiteral("保存する場所:") : QStringLiteral("ファイルの場所:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("ファイル名(&N):"));
    // Qt shows this label without a mnemonic: an "&" would stand there as it is.
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("ファイルの種類:"));
    dialog.setLabelText(QFileDialog::Accept, save ? QStringLiteral("保存(&S)") : QStringLiteral("開く(&O)"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("キャンセル"));
    SizeColumns(dialog);
}

constexpr int kPreviewSize = 200;

// A picture of the current file beside the list.
void AddPreview(QFileDialog& dialog, const std::function<QImage(const QString&)>& preview) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid) return;
    auto* label = new QLabel(&dialog);
    label->setObjectName(QStringLiteral("lblPreview"));
    label->setFixedSize(kPreviewSize + 10, kPreviewSize + 10);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::StyledPanel);
    // The label takes a new column on the right that spans every existing row.
    grid->addWidget(label, 0, grid->columnCount(), grid->rowCount(), 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, label, [label, preview](const QString& file) {
        // Folders and empty selections never reach preview. A null image, from here or from
        // preview, clears the picture and shows the no-preview text.
        const QImage image = QFileInfo(file).isFile() ? preview(file) : QImage();
        if (image.isNull()) {
            label->setPixmap(QPixmap());
            label->setText(QStringLiteral("プレビューなし"));
        } else {
            label->setPixmap(QPixmap::fromImage(
                image.scaled(kPreviewSize, kPreviewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        }
    });
}

} // namespace

TFileDialogAnswer TQtFileDialogs::OpenFile(const TFileDialogRequest& request) { return Run(request, false); }

TFileDialogAnswer TQtFileDialogs::SaveFile(const TFileDialogRequest& request) { return Run(request, true); }

TFileDialogAnswer TQtFileDialogs::Run(const TFileDialogRequest& request, bool save) {
    QFileDialog dialog(FParent, request.Title);
    // The modes rebuild the buttons, so they come before the labels.
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    PrepareDialog(dialog, save);

    const QStringList filters = QtNameFilters(request.Filter);
    // A FilterIndex outside 1 to the number of filters falls back to 1, so filters[index - 1]
    // stays in range.
    int index = request.FilterIndex >= 1 && request.FilterIndex <= filters.size() ? request.FilterIndex : 1;
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters[index - 1]);
    }
    // Qt appends the suffix before it checks for an existing file.
    dialog.setDefaultSuffix(DefaultExtension(request, index));
    // Keeps index and the default suffix following the user's filter choice. The lambda holds
    // index, filters and request by reference, and all three live until exec returns.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& chosen) {
        if (const qsizetype i = filters.indexOf(chosen); i >= 0) {
            index = int(i) + 1;
            dialog.setDefaultSuffix(DefaultExtension(request, index));
        }
    });

    if (request.Preview) AddPreview(dialog, request.Preview);
    QComboBox* option = nullptr;
    if (!request.Options.isEmpty()) {
        // When the layout is not a grid, no box is added, option stays null, and the answer keeps
        // request.Option.
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            option = new QComboBox(&dialog);
            option->setObjectName(QStringLiteral("cbOption"));
            option->addItems(request.Options);
            // Options is non-empty here, so the clamp always gives a valid row.
            option->setCurrentIndex(std::clamp(request.Option, 0, int(request.Options.size()) - 1));
            auto* label = new QLabel(request.OptionLabel, &dialog);
            label->setBuddy(option);
            const int row = grid->rowCount();
            grid->addWidget(label, row, 0);
            grid->addWidget(option, row, 1);
        }
    }
    if (!request.InitialDir.isEmpty()) dialog.setDirectory(request.InitialDir);
    if (!request.FileName.isEmpty()) dialog.selectFile(request.FileName);

    TFileDialogAnswer answer;
    answer.FilterIndex = index;
    answer.Option = request.Option;
    // On cancel the answer carries the last filter index and request.Option; Accepted and FileName
    // are left as TFileDialogAnswer starts them.
    if (dialog.exec() != QDialog::Accepted) return answer;
    if (option) answer.Option = option->currentIndex();
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return answer;
    // Read back from the dialog itself; a name not found in filters keeps index as it was.
    if (const qsizetype i = filters.indexOf(dialog.selectedNameFilter()); i >= 0) index = int(i) + 1;
    answer.Accepted = true;
    answer.FilterIndex = index;
    // cleanPath removes redundant separators and "..". A name whose last part still has no dot
    // gets the chosen filter's extension, so "card" under "*.png" becomes "card.png".
    answer.FileName = CompleteExtension(QDir::cleanPath(files.first()), DefaultExtension(request, index));
    return answer;
}

QString TQtFileDialogs::ChooseFolder(QWidget* parent, const QString& title, const QString& startFolder) {
    QFileDialog dialog(parent, title, startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    PrepareDialog(dialog, false);
    // Set after PrepareDialog, which has just put the open label on this button.
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("選択(&S)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return QDir::cleanPath(dialog.selectedFiles().first());
}

} // namespace vellum
