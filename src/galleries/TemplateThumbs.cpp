#include "galleries/TemplateThumbs.h"

#include "commands/CardImage.h"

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
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    painter.drawLine(image.rect().topLeft(), image.rect().bottomRight());
    painter.drawLine(image.rect().topRight(), image.rect().bottomLeft());
    return image;
}

} // namespace

TTemplateThumbs::TTemplateThumbs(QWidget* parent) : QListWidget(parent) {
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSpacing(6);
    SetThumbnailSize(1);
}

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

void TTemplateThumbs::SetThumbnailSize(int choice) {
    FSize = ThumbnailSize(choice);
    setIconSize(QSize(FSize, FSize));
    Refill();
}

void TTemplateThumbs::Show(const TTemplateList& list, const TRect& face) {
    FList = list;
    FFace = face;
    Refill();
}

const TTemplateInfo* TTemplateThumbs::Selected() const {
    const QList<QListWidgetItem*> chosen = selectedItems();
    if (chosen.isEmpty()) return nullptr;
    const int index = chosen.front()->data(Qt::UserRole).toInt();
    return index >= 0 && index < FList.Count() ? &FList.Items()[size_t(index)] : nullptr;
}

void TTemplateThumbs::Refill() {
    clear();
    // The face's proportions inside the square.
    QSize box(FSize, FSize);
    if (FFace.Width() > 0 && FFace.Height() > 0)
        box = QSize(FFace.Width(), FFace.Height()).scaled(FSize, FSize, Qt::KeepAspectRatio);
    box = box.expandedTo(QSize(1, 1));
    for (int i = 0; i < FList.Count(); ++i) {
        const TTemplateInfo& info = FList.Items()[size_t(i)];
        QImage image;
        if (info.Blank) {
            image = QImage(QSize(100, 100), QImage::Format_RGB32);
            image.fill(Qt::white);
        } else {
            image = DocumentFilePreview(info.FileName, info.Sheet, info.Card);
            if (image.isNull()) image = Placeholder(box);
        }
        QImage shown = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB32);
        {
            // White cards on a white list need an edge.
            QPainter painter(&shown);
            painter.setPen(QColor(128, 128, 128));
            painter.drawRect(shown.rect().adjusted(0, 0, -1, -1));
        }
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(shown)), QString(), this);
        item->setToolTip(QStringLiteral("%1 (シート %2, ラベル %3)")
                             .arg(QFileInfo(info.FileName).fileName())
                             .arg(info.Sheet + 1)
                             .arg(info.Card + 1));
        item->setData(Qt::UserRole, i);
    }
}

} // namespace vellum
