#pragma once
// The common gallery: the images of one pack as thumbnail cells (icon view)
// or as a list with details (report view). Cells are made from images the
// pack's loader prepares off the GUI thread, the one asked for last first;
// until then a cell says it is being made.

#include "imagepacks/ImageLoadThread.h"
#include "imagepacks/ImagePack.h"

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <list>
#include <memory>

class QListWidget;
class QListWidgetItem;
class QStackedWidget;
class QTreeWidget;
class QFontMetrics;

namespace vellum {

class TThumbList;

class TfrmImageBrowser : public QWidget {
public:
    explicit TfrmImageBrowser(QWidget* parent = nullptr);
    ~TfrmImageBrowser() override;

    // The pack shown (not owned; it outlives the browser or is set to null first).
    void SetPack(TImagePack* pack);
    TImagePack* Pack() const { return FPack; }
    // Lists the pack's images again.
    void Refill();

    // Cells of s x s pixels (50, 100, 150 or 200).
    void SetThumbnailSize(int size);
    int ThumbnailSize() const { return FSize; }
    // How many finished cells are kept.
    int CellLimit() const;
    void SetReportView(bool report);
    bool ReportView() const;
    void SetBackgroundColor(const QColor& color);
    // A colour drawn as the background in bitmap images; clNone for none.
    void SetTransparentColor(TColor color) { FTransparentColor = color; }
    void SetHideSelection(bool hide);
    // Off: cells are made here when they are painted.
    void SetMultiThread(bool on);
    bool MultiThread() const { return FMultiThread; }

    // The selected image's index, -1 for none; a negative index clears the selection.
    int SelectedIndex() const;
    void SelectIndex(int index);
    std::function<void()> OnSelect;
    std::function<void()> OnConfirm;
    // The tip of every item; without it only a cut caption has one (the whole name).
    std::function<QString(int index)> ToolTipOf;

    QListWidget& IconView() const;
    QTreeWidget& Report() const;
    // Cells finished and kept; images still to come from the loader.
    int ReadyCells() const { return int(FCells.size()); }
    bool Loading() const;
    bool HasCell(int index) const { return FCells.contains(index); }

    // The caption shown for a name in a cell of that width: cut from its end
    // until it with "..." fits; cut tells whether it was.
    static QString CutCaption(const QString& name, const QFontMetrics& metrics, int width,
                              bool* cut = nullptr);

    // Paints the cell of an item (the icon view's delegate).
    void PaintCell(class QPainter& painter, const QRect& rect, int index, const QString& caption,
                   bool selected);

protected:
    // Lets go of the pack without listing again or calling back: for a
    // destructor whose pack goes before the browser does.
    void ReleasePack();
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class TThumbList;
    void FillIcons();
    void FillReport();
    void Relayout();
    const QPixmap* Cell(int index);
    void StoreCell(int index, const TPictureEx& picture);
    void TakeResults();
    void ScheduleTake();
    void ClearCells();
    void PackNotified(const TGUID& id);
    QString NameOf(int index) const;

    TImagePack* FPack = nullptr;
    TListener FListener;
    TImageLoadThread FLoader;
    QStackedWidget* FPages;
    TThumbList* FIcons;
    QTreeWidget* FReport;
    int FSize = 100;
    QColor FBackground = Qt::white;
    TColor FTransparentColor = 0x1FFFFFFF;
    bool FHideSelection = false;
    bool FMultiThread = true;
    bool FTakeScheduled = false;
    int FSortColumn = -1;
    // Finished cells, most recently used last.
    QHash<int, QPixmap> FCells;
    std::list<int> FCellOrder;
};

// Switches a gallery's loader off while it rebuilds its list; restores it after.
class TImageBrowserMultiThreadOff {
public:
    explicit TImageBrowserMultiThreadOff(TfrmImageBrowser& browser)
        : FBrowser(browser), FWasOn(browser.MultiThread()) {
        browser.SetMultiThread(false);
    }
    ~TImageBrowserMultiThreadOff() { FBrowser.SetMultiThread(FWasOn); }
    TImageBrowserMultiThreadOff(const TImageBrowserMultiThreadOff&) = delete;
    TImageBrowserMultiThreadOff& operator=(const TImageBrowserMultiThreadOff&) = delete;

private:
    TfrmImageBrowser& FBrowser;
    bool FWasOn;
};

} // namespace vellum
