/*
 * Fills the common image gallery with one thumbnail per candidate of a template list. The
 * constructor ties the pack's count, its names and the tool tip to the live FList. Show stores a
 * new list, builds both image loaders over a copy of it, clears the pack's cached images and
 * refills the gallery. Each loader draws a card through CardPicture: the document's preview, a
 * white card or a crossed placeholder in the face's proportions, edged in grey.
 */
#include "galleries/TemplateThumbs.h"

#include "commands/CardImage.h"
#include "imaging/SafetyBitmap.h"

#include <QFileInfo>
#include <QPainter>

namespace vellum {
namespace {

// Drawn where a card's preview cannot be read.
QImage Placeholder(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(236, 236, 236));
    QPainter painter(&image);
    painter.setPen(QColor(160, 160, 160));
    // The rectangle is shrunk by one pixel on the right and bottom so the outline falls inside the
    // image.
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    painter.drawLine(image.rect().topLeft(), image.rect().bottomRight());
    painter.drawLine(image.rect().topRight(), image.rect().bottomLeft());
    return image;
}

// The card's picture with an edge, so white cards show on a white gallery.
void CardPicture(const TTemplateInfo& info, QSize box, TPictureEx& picture) {
    QImage image;
    if (info.Blank) {
        image = QImage(box, QImage::Format_RGB32);
        image.fill(Qt::white);
    } else {
        image = DocumentFilePreview(info.FileName, info.Sheet, info.Card);
        if (image.isNull()) image = Placeholder(box);
    }
    // Whatever format the preview came in, every picture reaches the bitmap as RGB32.
    image = image.convertToFormat(QImage::Format_RGB32);
    {
        QPainter painter(&image);
        painter.setPen(QColor(128, 128, 128));
        painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    }
    auto bitmap = std::make_unique<TSafetyBitmap>();
    bitmap->SetDIB(TDIB::FromImage(image));
    picture.SetGraphic(std::move(bitmap));
}

} // namespace

TTemplateThumbs::TTemplateThumbs(QWidget* parent)
    : TfrmImageBrowser(parent), FPack(std::make_unique<TCustomImagePack>()) {
    FPack->OnGetCount = [this](TCustomImagePack&, int& count) { count = FList.Count(); };
    FPack->OnGetName = [this](int index) {
        return index >= 0 && index < FList.Count() ? Caption(FList.Items()[size_t(index)]) : QString();
    };
    ToolTipOf = [this](int index) {
        return index >= 0 && index < FList.Count() ? Tip(FList.Items()[size_t(index)]) : QString();
    };
    SetSizeChoice(1);
    SetPack(FPack.get());
}

// Runs while FPack still exists; the member is destroyed only after this body.
TTemplateThumbs::~TTemplateThumbs() { ReleasePack(); }

int TTemplateThumbs::ThumbnailSize(int choice) {
    switch (choice) {
    case 1:
        return 100;
    case 2:
        return 150;
    case 3:
        return 200;
    default:
        return 50;
    }
}

void TTemplateThumbs::SetSizeChoice(int choice) { SetThumbnailSize(ThumbnailSize(choice)); }

QString TTemplateThumbs::Caption(const TTemplateInfo& info) {
    return QFileInfo(info.FileName).completeBaseName();
}

QString TTemplateThumbs::Tip(const TTemplateInfo& info) {
    // Sheet and card count from 0 in the info and from 1 in the tip: sheet 0, card 2 shows as 1
    // and 3.
    return QStringLiteral("%1 (シート %2, ラベル %3)")
        .arg(QFileInfo(info.FileName).fileName())
        .arg(info.Sheet + 1)
        .arg(info.Card + 1);
}

void TTemplateThumbs::Show(const TTemplateList& list, const TRect& face) {
    FList = list;
    FFace = face;
    // The face's proportions for blank cards and placeholders.
    QSize box(200, 200);
    // The face is fitted into 200 by 200: 400 by 200 gives 200 by 100, while 1000 by 3 gives a
    // height of 0 that expandedTo raises to 1.
    if (face.Width() > 0 && face.Height() > 0)
        box = QSize(face.Width(), face.Height()).scaled(200, 200, Qt::KeepAspectRatio).expandedTo({1, 1});
    // Both loaders capture a copy of the list, so a later Show replacing FList cannot change what
    // a running load reads.
    FPack->OnGetImage = [snapshot = list, box](TCustomImagePack&, TPictureEx& picture, int index) {
        if (index >= 0 && index < snapshot.Count())
            CardPicture(snapshot.Items()[size_t(index)], box, picture);
    };
    // Reading a document's preview touches nothing the window holds.
    FPack->ThreadLoad = [snapshot = list, box](TPictureEx& picture, int index) {
        if (index >= 0 && index < snapshot.Count())
            CardPicture(snapshot.Items()[size_t(index)], box, picture);
    };
    // The cached images belong to the previous list's indices.
    FPack->ClearCache();
    Refill();
}

const TTemplateInfo* TTemplateThumbs::Selected() const {
    const int index = SelectedIndex();
    // The pointer refers into FList and is only valid until the next Show replaces it.
    return index >= 0 && index < FList.Count() ? &FList.Items()[size_t(index)] : nullptr;
}

} // namespace vellum
