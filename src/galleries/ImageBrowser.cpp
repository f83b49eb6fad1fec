/*
 * Shows the images of an image pack, either as a grid of thumbnails painted by
 * TfrmImageBrowser::PaintCell or as a sortable file report. Thumbnails are made on demand in Cell:
 * each is fetched at once, or queued with the background loader, whose results are taken one per
 * event-loop turn. Finished cells are kept in FCells, and FCellOrder holds their indices from
 * least to most recently used, up to CellLimit. Pack notifications, size and view changes clear
 * the cells and the loader, then refill or repaint. OnSelect and OnConfirm report selection and
 * Enter or double-click.
 */
#include "galleries/ImageBrowser.h"

#include "imagepacks/FileImagePack.h"
#include "imagepacks/ImageCacheStorage.h"
#include "imagepacks/Thumbnail.h"

#include <QDateTime>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QLocale>
#include <QMimeDatabase>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <qdrawutil.h>

namespace vellum {

namespace {

const QString kPreparing = QStringLiteral("プレビュー作成中...");
const QColor kNavy(0x00, 0x00, 0x80);

// Sorted by the shown text without regard to case, in the user's language.
class TReportItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Compares lower-cased text with localeAwareCompare on the current sort column, using column 0
    // when there is no tree.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return QString::localeAwareCompare(text(column).toLower(), other.text(column).toLower()) < 0;
    }
};

} // namespace

// The icon view: cells painted by the browser, laid out on its pitch.
class TThumbList : public QListWidget {
public:
    explicit TThumbList(TfrmImageBrowser& browser) : QListWidget(&browser), FBrowser(browser) {}
    void SetLeftMargin(int margin) { setViewportMargins(margin, 0, 0, 0); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Enter or Return confirms only when a handler is set. Otherwise the key falls through to
        // the list's own handling.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && FBrowser.OnConfirm) {
            FBrowser.OnConfirm();
            return;
        }
        QListWidget::keyPressEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        QListWidget::resizeEvent(event);
        // Relayout runs after the base resize so it reads the new width.
        FBrowser.Relayout();
    }

private:
    TfrmImageBrowser& FBrowser;
};

namespace {

class TCellDelegate : public QStyledItemDelegate {
public:
    TCellDelegate(TfrmImageBrowser& browser, QObject* parent)
        : QStyledItemDelegate(parent), FBrowser(browser) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The pack index comes from the UserRole data set in FillIcons, not from the row.
        FBrowser.PaintCell(*painter, option.rect, index.data(Qt::UserRole).toInt(), index.data().toString(),
                           option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        const int s = FBrowser.ThumbnailSize();
        // One thumbnail square plus a line of caption and 4 pixels of gap.
        return {s, s + option.fontMetrics.height() + 4};
    }

private:
    TfrmImageBrowser& FBrowser;
};

} // namespace

TfrmImageBrowser::TfrmImageBrowser(QWidget* parent)
    : QWidget(parent), FListener([this](TPersistent*, const TGUID& id) { PackNotified(id); }),
      FLoader([this] { ScheduleTake(); }) {
    setObjectName(QStringLiteral("frmImageBrowser"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FPages = new QStackedWidget(this);
    layout->addWidget(FPages);

    FIcons = new TThumbList(*this);
    FIcons->setObjectName(QStringLiteral("lvIcons"));
    FIcons->setViewMode(QListView::IconMode);
    FIcons->setMovement(QListView::Static);
    FIcons->setResizeMode(QListView::Adjust);
    FIcons->setUniformItemSizes(true);
    FIcons->setSelectionMode(QAbstractItemView::SingleSelection);
    FIcons->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FIcons->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    FIcons->setItemDelegate(new TCellDelegate(*this, FIcons));
    FIcons->setMouseTracking(true);
    FPages->addWidget(FIcons);

    FReport = new QTreeWidget(this);
    FReport->setObjectName(QStringLiteral("lvReport"));
    FReport->setRootIsDecorated(false);
    FReport->setHeaderLabels({QStringLiteral("名前"), QStringLiteral("サイズ"), QStringLiteral("種類"),
                              QStringLiteral("更新日時")});
    FReport->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    FReport->header()->setSectionsClickable(true);
    FReport->header()->setSortIndicatorShown(true);
    FPages->addWidget(FReport);

    connect(FReport->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // A second click sorts down and forgets the column.
        const bool descending = column == FSortColumn;
        FSortColumn = descending ? -1 : column;
        FReport->sortItems(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    connect(FIcons, &QListWidget::itemSelectionChanged, this, [this] {
        if (OnSelect) OnSelect();
    });
    connect(FReport, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (OnSelect) OnSelect();
    });
    connect(FIcons, &QListWidget::itemDoubleClicked, this, [this] {
        if (OnConfirm) OnConfirm();
    });
    connect(FReport, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (OnConfirm) OnConfirm();
    });
    // Called last because it uses FIcons.
    SetThumbnailSize(100);
}

TfrmImageBrowser::~TfrmImageBrowser() { ReleasePack(); }

void TfrmImageBrowser::ReleasePack() {
    // Handlers are cleared and signals blocked first, so nothing calls back into the owner while
    // the views are being torn down.
    OnSelect = nullptr;
    OnConfirm = nullptr;
    FIcons->blockSignals(true);
    FReport->blockSignals(true);
    FListener.DetachAll();
    FLoader.Stop();
    FPack = nullptr;
}

QListWidget& TfrmImageBrowser::IconView() const { return *FIcons; }
QTreeWidget& TfrmImageBrowser::Report() const { return *FReport; }

void TfrmImageBrowser::SetPack(TImagePack* pack) {
    // Stops listening to the old pack before taking the new one.
    FListener.DetachAll();
    FPack = pack;
    if (FPack) FListener.Attach(&FPack->Notifier());
    if (auto* cached = dynamic_cast<TCachedImagePack*>(FPack)) cached->SetCacheLimit(CellLimit());
    Refill();
}

int TfrmImageBrowser::CellLimit() const { return CellCacheLimit(FSize); }

void TfrmImageBrowser::SetThumbnailSize(int size) {
    // Sizes below 16 are raised to 16.
    FSize = std::max(size, 16);
    // Queued loads and stored cells were made at the old size, so they are discarded.
    FLoader.Clear();
    ClearCells();
    if (auto* cached = dynamic_cast<TCachedImagePack*>(FPack)) {
        cached->ClearCache();
        cached->SetCacheLimit(CellLimit());
    }
    // Items take the new size from the delegate.
    FIcons->setIconSize(QSize(FSize, FSize));
    FIcons->doItemsLayout();
    Relayout();
}

void TfrmImageBrowser::SetReportView(bool report) {
    FPages->setCurrentWidget(report ? static_cast<QWidget*>(FReport) : FIcons);
    Refill();
}

bool TfrmImageBrowser::ReportView() const { return FPages->currentWidget() == FReport; }

void TfrmImageBrowser::SetBackgroundColor(const QColor& color) {
    FBackground = color;
    ClearCells();
    FIcons->viewport()->update();
}

void TfrmImageBrowser::SetHideSelection(bool hide) {
    FHideSelection = hide;
    FIcons->viewport()->update();
}

void TfrmImageBrowser::SetMultiThread(bool on) {
    if (FMultiThread == on) return;
    FMultiThread = on;
    // Requests already queued are dropped. Later misses fetch at once in Cell.
    if (!on) FLoader.Clear();
}

bool TfrmImageBrowser::Loading() const {
    // True while work is running, queued or waiting to be taken.
    return FLoader.Busy() || FLoader.PendingRequests() > 0 || FLoader.ReadyResults() > 0;
}

QString TfrmImageBrowser::NameOf(int index) const {
    QString name = FPack ? FPack->ImageName(index) : QString();
    // The fallback name is one-based: index 0 shows as "No.1".
    if (name.isEmpty()) name = QStringLiteral("No.%1").arg(index + 1);
    return name;
}

QString TfrmImageBrowser::CutCaption(const QString& name, const QFontMetrics& metrics, int width, bool* cut) {
    if (cut) *cut = false;
    if (metrics.horizontalAdvance(name) <= width) return name;
    if (cut) *cut = true;
    const QString dots = QStringLiteral("...");
    QString shown = name;
    while (!shown.isEmpty() && metrics.horizontalAdvance(shown + dots) > width) shown.chop(1);
    return shown + dots;
}

void TfrmImageBrowser::Refill() {
    FLoader.Clear();
    // Without a pack, an empty loader is installed.
    FLoader.SetLoader(FPack ? FPack->ThreadLoader() : TImageLoader{});
    ClearCells();
    if (ReportView())
        FillReport();
    else
        FillIcons();
}

void TfrmImageBrowser::FillIcons() {
    FIcons->clear();
    FReport->clear();
    if (!FPack) return;
    const int count = FPack->Count();
    const QFontMetrics metrics = FIcons->fontMetrics();
    // Painting is suspended while items are added one by one, then the grid is laid out once.
    FIcons->setUpdatesEnabled(false);
    for (int i = 0; i < count; ++i) {
        const QString name = NameOf(i);
        bool cut = false;
        auto* item = new QListWidgetItem(CutCaption(name, metrics, FSize, &cut));
        item->setData(Qt::UserRole, i);
        // A ToolTipOf callback overrides the default. Without it, only shortened captions get the
        // full name as a tip.
        if (ToolTipOf)
            item->setToolTip(ToolTipOf(i));
        else if (cut)
            item->setToolTip(name);
        FIcons->addItem(item);
    }
    FIcons->setUpdatesEnabled(true);
    Relayout();
}

void TfrmImageBrowser::FillReport() {
    FIcons->clear();
    FReport->clear();
    if (!FPack) return;
    // File details are filled only for file-based packs. Other packs show names alone.
    const auto* files = dynamic_cast<const TFileImagePackBase*>(FPack);
    const QMimeDatabase mimes;
    const QFileIconProvider icons;
    const QLocale locale;
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < FPack->Count(); ++i) {
        auto* item = new TReportItem;
        item->setText(0, NameOf(i));
        item->setData(0, Qt::UserRole, i);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        if (files) {
            const QFileInfo info(files->FileName(i));
            if (info.exists()) {
                if (!info.isDir())
                    item->setText(1, locale.toString((info.size() + 1023) / 1024) + QStringLiteral(" KB"));
                item->setText(2, mimes.mimeTypeForFile(info).comment());
                item->setIcon(0, icons.icon(info));
                const QDateTime time = info.lastModified();
                if (time.isValid())
                    item->setText(3, locale.toString(time.toLocalTime(), QLocale::ShortFormat));
            }
        }
        items.append(item);
    }
    FReport->addTopLevelItems(items);
    // Marks name as the sorted column, so the next click on it sorts descending.
    FSortColumn = 0;
    FReport->sortItems(0, Qt::AscendingOrder);
    for (int c = 0; c < 4; ++c) FReport->resizeColumnToContents(c);
}

void TfrmImageBrowser::Relayout() {
    const int lineHeight = FIcons->fontMetrics().height();
    const int pitchWidth = FSize + 10;
    // Example: FSize 100 and a 15-pixel line give a 110 by 129 grid pitch.
    const int pitchHeight = FSize + lineHeight + 4 + 10;
    FIcons->setGridSize(QSize(pitchWidth, pitchHeight));
    int client = FIcons->contentsRect().width();
    if (FIcons->verticalScrollBar()->isVisible()) client -= FIcons->verticalScrollBar()->width();
    const int columns = std::max(1, client / pitchWidth);
    // Centres the columns. For example, client 350 with pitch 110 gives 3 columns and margin (350
    // + 10 − 330) / 2 = 15, set as 10 after subtracting 5.
    const int margin = client < pitchWidth ? 0 : (client + 10 - columns * pitchWidth) / 2;
    FIcons->SetLeftMargin(std::max(0, margin - 5));
    if (QListWidgetItem* current = FIcons->currentItem()) FIcons->scrollToItem(current);
}

void TfrmImageBrowser::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout();
}

void TfrmImageBrowser::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Relayout();
}

int TfrmImageBrowser::SelectedIndex() const {
    if (ReportView()) {
        const QList<QTreeWidgetItem*> chosen = FReport->selectedItems();
        // The pack index is read from the item, because sorting changes the row order.
        return chosen.isEmpty() ? -1 : chosen.front()->data(0, Qt::UserRole).toInt();
    }
    const QList<QListWidgetItem*> chosen = FIcons->selectedItems();
    return chosen.isEmpty() ? -1 : chosen.front()->data(Qt::UserRole).toInt();
}

void TfrmImageBrowser::SelectIndex(int index) {
    if (index < 0) {
        FIcons->clearSelection();
        FReport->clearSelection();
        return;
    }
    if (ReportView()) {
        for (int i = 0; i < FReport->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = FReport->topLevelItem(i);
            // Every item with that index is visited, and the last one found stays current.
            if (item->data(0, Qt::UserRole).toInt() != index) continue;
            FReport->setCurrentItem(item);
            FReport->scrollToItem(item);
        }
        return;
    }
    // Relies on the icon rows being in pack order, as FillIcons adds them.
    if (index < FIcons->count()) {
        FIcons->setCurrentRow(index);
        FIcons->scrollToItem(FIcons->item(index));
    }
}

void TfrmImageBrowser::ClearCells() {
    FCells.clear();
    FCellOrder.clear();
}

const QPixmap* TfrmImageBrowser::Cell(int index) {
    auto found = FCells.find(index);
    // A hit moves the index to the back of FCellOrder, marking it as most recently used.
    if (found != FCells.end()) {
        FCellOrder.remove(index);
        FCellOrder.push_back(index);
        return &found.value();
    }
    if (!FPack) return nullptr;
    // When a background loader is in use, the miss is queued and null is returned. PaintCell then
    // shows the preparing text until TakeResults stores the cell.
    if (FMultiThread && FPack->ThreadLoader()) {
        FLoader.Request(index);
        return nullptr;
    }
    TPictureEx picture;
    FPack->Fetch(picture, index);
    StoreCell(index, picture);
    return FCells.contains(index) ? &FCells[index] : nullptr;
}

void TfrmImageBrowser::StoreCell(int index, const TPictureEx& picture) {
    // The thumbnail fits a box 2 pixels narrower and 12 pixels shorter than FSize.
    const QSize size = FitInto(picture.Width(), picture.Height(), FSize - 2, FSize - 12);
    TDIB cell;
    TDIB raster = picture.Graphic() ? picture.Graphic()->Raster() : TDIB();
    if (!raster.Empty() && FTransparentColor != 0x1FFFFFFF) {
        // The key colour shows the gallery's background.
        raster = raster.To24Bit();
        // Swaps the low and third bytes to match the raw pixel order. For example, 0x00123456
        // becomes 0x00563412.
        const uint32_t key = ((FTransparentColor & 0xFF) << 16) | (FTransparentColor & 0xFF00) |
                             ((FTransparentColor >> 16) & 0xFF);
        const uint32_t back = uint32_t(FBackground.rgb() & 0xFFFFFF);
        for (int y = 0; y < raster.Height(); ++y)
            for (int x = 0; x < raster.Width(); ++x)
                if (raster.RawPixel(x, y) == key) raster.SetRawPixel(x, y, back);
        cell = BoxReduce(raster, size);
    } else {
        cell = ReducePicture(picture, size);
    }
    FCells.insert(index, QPixmap::fromImage(cell.ToImage()));
    FCellOrder.remove(index);
    FCellOrder.push_back(index);
    // Evicts from the front until within CellLimit, always keeping at least the cell just stored.
    while (int(FCellOrder.size()) > std::max(CellLimit(), 1)) {
        FCells.remove(FCellOrder.front());
        FCellOrder.pop_front();
    }
}

void TfrmImageBrowser::ScheduleTake() {
    // Coalesces many loader signals into one queued call, run from the event loop.
    if (FTakeScheduled) return;
    FTakeScheduled = true;
    QTimer::singleShot(0, this, [this] {
        FTakeScheduled = false;
        TakeResults();
    });
}

void TfrmImageBrowser::TakeResults() {
    // One image per idle moment: input stays ahead of the cells.
    TPictureEx picture;
    const int index = FLoader.TakeResult(picture);
    if (index >= 0) {
        StoreCell(index, picture);
        if (QListWidgetItem* item = FIcons->item(index))
            FIcons->viewport()->update(FIcons->visualItemRect(item));
        ScheduleTake();
        return;
    }
    // Once nothing is running or queued, the user image cache is committed.
    if (!FLoader.Busy() && FLoader.PendingRequests() == 0) {
        if (std::shared_ptr<TImageCacheStorage> cache = UserImageCache()) {
            try {
                cache->Commit();
            } catch (const std::exception&) {
                // Thumbnails not kept are made again next time.
            }
        }
    }
}

void TfrmImageBrowser::PackNotified(const TGUID& id) {
    if (id == NID_ImagePackImagesChanged) {
        FLoader.Clear();
        ClearCells();
        FIcons->viewport()->update();
    } else if (id == NID_ImagePackChanged) {
        // For a cached pack the old cache is cleared before the refill.
        if (auto* cached = dynamic_cast<TCachedImagePack*>(FPack)) cached->ClearCache();
        Refill();
    } else if (id == NID_ObjectDestroyed) {
        // The pack is being destroyed, so it is forgotten and the views are emptied.
        FPack = nullptr;
        Refill();
    }
}

void TfrmImageBrowser::PaintCell(QPainter& painter, const QRect& rect, int index, const QString& caption,
                                 bool selected) {
    // The square is centred horizontally at the cell's top. The caption goes in the space below
    // it.
    const QRect icon(rect.left() + (rect.width() - FSize) / 2, rect.top(), FSize, FSize);
    painter.fillRect(icon, FBackground);
    qDrawShadePanel(&painter, icon, palette(), false, 1);
    const QRect inner = icon.adjusted(3, 3, -3, -3);
    if (const QPixmap* cell = Cell(index)) {
        QSize shown = cell->size();
        // Cells are only scaled down to the inner area, never up, and are centred in it.
        if (shown.width() > inner.width() || shown.height() > inner.height())
            shown.scale(inner.size(), Qt::KeepAspectRatio);
        const QRect target(inner.left() + (inner.width() - shown.width()) / 2,
                           inner.top() + (inner.height() - shown.height()) / 2, shown.width(),
                           shown.height());
        painter.drawPixmap(target, *cell);
    } else {
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, kPreparing);
    }
    const QRect text(rect.left(), icon.bottom() + 3, rect.width(), rect.bottom() - icon.bottom() - 2);
    // FHideSelection suppresses the navy caption and frame even for selected items.
    const bool marked = selected && !FHideSelection;
    if (marked) {
        painter.fillRect(text, kNavy);
        painter.setPen(QPen(kNavy, 3));
        painter.drawRect(icon.adjusted(1, 1, -2, -2));
        painter.setPen(Qt::white);
    } else {
        painter.setPen(palette().color(QPalette::Text));
    }
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop, caption);
}

} // namespace vellum
