/*
 * A dialog for choosing a profile's face or mark picture. FPicture starts as the current picture,
 * and the file, clipboard and mark-only logo actions each replace it and redraw the preview when
 * they succeed. The caller reads the result through Picture. File requests go through FDialogs,
 * which is either the caller's object or one the dialog creates and keeps in FOwnDialogs. Load and
 * logo errors are shown with TProfileManager::ShowError.
 */
#include "ui/profile/SelectFaceForm.h"

#include "base/Numerics.h"
#include "commands/FileDialogs.h"
#include "commands/ProfileManager.h"
#include "core/DODesigner.h"
#include "imaging/ImageFile.h"
#include "objects/LOMeishiLogo.h"
#include "platform/PainterCanvas.h"
#include "ui/widgets/QtFileDialogs.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellum {

void ShowPicture(QLabel& label, const TPictureEx& picture) {
    // Before layout, the label's contents rect can be empty. The minimum size is used then
    // (240×240 for this dialog's view), so the first preview still gets a size.
    const QSize box =
        label.contentsRect().size().isEmpty() ? label.minimumSize() : label.contentsRect().size();
    if (picture.Empty() || box.isEmpty()) {
        label.setPixmap(QPixmap());
        label.setText(QStringLiteral("イメージなし"));
        return;
    }
    // Drawn at the size it is shown: a photo of millions of pixels is never drawn whole.
    const QSize size = QSize(picture.Width(), picture.Height()).scaled(box, Qt::KeepAspectRatio);
    // expandedTo keeps both sides at least 1 pixel. Without it, a 1000×1 picture in a 240 box
    // would scale to 240×0 and give a null image.
    QImage image(size.expandedTo({1, 1}), QImage::Format_RGB32);
    // The new QImage holds uninitialised pixels, so it is filled white first. Parts the picture
    // leaves undrawn then show white.
    image.fill(Qt::white);
    {
        // The canvas lives only in this block, so it is destroyed before the image is turned into
        // a pixmap.
        TPainterCanvas canvas(image);
        picture.Draw(canvas, Bounds(0, 0, image.width(), image.height()));
    }
    label.setText(QString());
    label.setPixmap(QPixmap::fromImage(image));
}

TfrmSelectFace::TfrmSelectFace(TProfilePicture which, const TPictureEx& current, IFileDialogs* dialogs,
                               QWidget* parent)
    : QDialog(parent), FDialogs(dialogs), FView(new QLabel(this)),
      FFile(new QPushButton(QStringLiteral("ｲﾒｰｼﾞﾌｧｲﾙ"), this)),
      FClipboard(new QPushButton(QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞ"), this)),
      FScanner(new QPushButton(QStringLiteral("TWAIN"), this)) {
    setObjectName(QStringLiteral("frmSelectFace"));
    const bool face = which == TProfilePicture::Face;
    setWindowTitle(face ? QStringLiteral("顔イメージの選択") : QStringLiteral("マークイメージの選択"));
    // Without caller-supplied dialogs, the window makes its own and owns it. After this, FDialogs
    // is the only pointer used.
    if (!FDialogs) {
        FOwnDialogs = std::make_unique<TQtFileDialogs>(this);
        FDialogs = FOwnDialogs.get();
    }
    // The file, clipboard and logo actions write only to FPicture. The caller reads it through
    // Picture once the dialog ends.
    FPicture.Assign(current);
    FView->setObjectName(QStringLiteral("imgPicture"));
    FView->setAlignment(Qt::AlignCenter);
    FView->setFrameShape(QFrame::StyledPanel);
    FView->setMinimumSize(240, 240);
    auto* sources = new QVBoxLayout;
    sources->addWidget(FFile);
    sources->addWidget(FClipboard);
    // The scanner comes later: present, not usable yet.
    FScanner->setEnabled(false);
    sources->addWidget(FScanner);
    if (!face) {
        FLogo = new QPushButton(QStringLiteral("ロゴ作成"), this);
        auto* menu = new QMenu(FLogo);
        menu->addAction(QStringLiteral("高解像度で作成(&H)..."), this, [this] { MakeLogo(360); });
        menu->addAction(QStringLiteral("標準の解像度で作成(&N)..."), this, [this] { MakeLogo(180); });
        FLogo->setMenu(menu);
        sources->addWidget(FLogo);
    }
    sources->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(FView, 1);
    row->addLayout(sources);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addWidget(buttons);

    connect(FFile, &QPushButton::clicked, this, [this] { ChooseFile(); });
    connect(FClipboard, &QPushButton::clicked, this, [this] { PasteClipboard(); });
    // The clipboard button follows the clipboard's content while the dialog exists. Since this
    // dialog is the context object, the connection is dropped when it is destroyed.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { UpdateClipboardButton(); });
    // These set the initial state. The clipboard button is set from the current content, and the
    // preview is drawn once; later previews come from the actions.
    UpdateClipboardButton();
    Shown();
}

TfrmSelectFace::~TfrmSelectFace() = default;

// Pairs of description and pattern separated by '|', with ';' between the patterns of one entry.
QString TfrmSelectFace::Filter() {
    return QStringLiteral(
        "すべてのイメージファイル(*.jpeg;*.jpg;*.bmp;*.png;*.emf;*.wmf;*.ico;*.pcd)|*.jpeg;*.jpg;*.bmp;*.png;"
        "*.emf;*."
        "wmf;*.ico;*.pcd|JPEG イメージファイル(*.jpeg;*.jpg)|*.jpeg;*.jpg|ビットマップ(*.bmp)|*.bmp|PNG "
        "イメージファイル(*.png)|*.png|拡張メタファイル(*.emf)|*.emf|メタファイル(*.wmf)|*.wmf|アイコン(*."
        "ico)|*.ico|"
        "Photo CD(*.pcd)|*.pcd");
}

void TfrmSelectFace::UpdateClipboardButton() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Disabled when there is no clipboard data, or when it holds nothing TPictureEx accepts as a
    // picture.
    FClipboard->setEnabled(data && TPictureEx::ClipboardHasPicture(*data));
}

void TfrmSelectFace::Shown() { ShowPicture(*FView, FPicture); }

bool TfrmSelectFace::ChooseFile() {
    TFileDialogRequest request;
    request.Title = windowTitle();
    request.Filter = Filter();
    const TFileDialogAnswer answer = FDialogs->OpenFile(request);
    // An accepted dialog with an empty file name is treated as a cancel.
    if (!answer.Accepted || answer.FileName.isEmpty()) return false;
    return LoadFile(answer.FileName);
}

bool TfrmSelectFace::LoadFile(const QString& fileName) {
    // Any std::exception from loading is shown to the user and turned into false. The preview is
    // redrawn only on success.
    try {
        LoadImageFile(FPicture, fileName);
    } catch (const std::exception& error) {
        TProfileManager::ShowError(error);
        return false;
    }
    Shown();
    return true;
}

bool TfrmSelectFace::PasteClipboard() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    TPictureEx pasted;
    // The clipboard is loaded into a local picture first, so a clipboard without a usable picture
    // leaves FPicture unchanged.
    if (!data || !pasted.LoadFromClipboard(*data)) return false;
    // A pasted picture is reduced to ImageLimitSize before it replaces FPicture.
    ReducePictureToLimit(pasted, ImageLimitSize());
    FPicture.Assign(pasted);
    Shown();
    return true;
}

bool TfrmSelectFace::MakeLogo(int dpi) {
    TLOMeishiLogo logo;
    try {
        // A cancelled logo editor returns false without drawing into FPicture. Exceptions from the
        // editor or from drawing are reported the same way as file errors.
        if (!DODesigners().EditObject(&logo)) return false;
        DrawLogoPicture(logo, dpi, FPicture);
    } catch (const std::exception& error) {
        TProfileManager::ShowError(error);
        return false;
    }
    Shown();
    return true;
}

} // namespace vellum
