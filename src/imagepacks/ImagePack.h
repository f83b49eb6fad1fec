#pragma once
// Image packs: a numbered set of images however they are stored (one
// picture cut into a grid or into listed rectangles, images supplied by
// callbacks, image files), the memory cache of the packs that load their
// images one by one, and the error picture shown for an image that fails.

#include "base/Broadcaster.h"
#include "base/Component.h"
#include "base/Guid.h"
#include "imaging/PictureEx.h"

#include <QStringList>

#include <functional>
#include <list>
#include <memory>

namespace vellum {

class TCanvas;

inline constexpr TGUID NID_ImagePackChanged = MakeGUID("{FF0E0942-2D29-11D3-ACCC-00500463098A}");
// The images must be fetched again.
inline constexpr TGUID NID_ImagePackImagesChanged = MakeGUID("{A916FC40-6C6C-11D3-9551-00500463098A}");

// Two centred red lines on white, made once and shared.
const TPictureEx& ErrorPicture();

// Loads image index into a picture; may run on any thread, holding only
// what it captured.
using TImageLoader = std::function<void(TPictureEx& picture, int index)>;

class TImagePack : public TComponent {
public:
    explicit TImagePack(TComponent* owner = nullptr);
    ~TImagePack() override;

    TBroadcaster& Notifier() { return FNotifier; }
    std::function<void(TImagePack&)> OnChange;

    virtual void Changed();
    virtual void ImagesChanged();
    virtual int GetCount() const = 0;
    virtual void SetCount(int count);
    // Where image index lies in the pack's picture, or (0, 0, width, height).
    virtual TRect GetImageRect(int index) const = 0;
    virtual void SetImageRect(int index, const TRect& rect);
    int ImageLeft(int index) const { return GetImageRect(index).Left; }
    int ImageTop(int index) const { return GetImageRect(index).Top; }
    int ImageWidth(int index) const { return GetImageRect(index).Width(); }
    int ImageHeight(int index) const { return GetImageRect(index).Height(); }
    virtual void GetImage(TPictureEx& picture, int index) = 0;
    virtual void DrawAt(TCanvas& canvas, int x, int y, int index);
    virtual void DrawRect(TCanvas& canvas, const TRect& rect, int index);
    virtual bool IsInvalidIndex(int index) const { return index < 0 || index >= GetCount(); }
    int Count() const { return GetCount(); }

    // GetImage, or the error picture and false when that fails.
    bool Fetch(TPictureEx& picture, int index);
    // A name for the image (a file's name), empty when it has none.
    virtual QString ImageName(int index) const { return {}; }
    // A loader that may run off this thread, or none when images load here only.
    virtual TImageLoader ThreadLoader() const { return {}; }

private:
    TBroadcaster FNotifier;
};

// Image n of a CountCol x CountRow grid over one picture.
class TMatrixImagePack : public TImagePack {
public:
    explicit TMatrixImagePack(TComponent* owner = nullptr);
    TPictureEx& Image() { return FImage; }
    int CountCol() const { return FCountCol; }
    int CountRow() const { return FCountRow; }
    void SetCountCol(int count);
    void SetCountRow(int count);
    int GetCount() const override { return FCountCol * FCountRow; }
    TRect GetImageRect(int index) const override;
    void GetImage(TPictureEx& picture, int index) override;

private:
    TPictureEx FImage;
    int FCountCol = 1;
    int FCountRow = 1;
};

// One picture cut into rectangles listed as "left,top,width,height" lines.
class TFreeImagePack : public TImagePack {
public:
    explicit TFreeImagePack(TComponent* owner = nullptr);
    TPictureEx& Image() { return FImage; }
    const QStringList& RectList() const { return FRectList; }
    void SetRectList(const QStringList& lines);
    int GetCount() const override { return int(FRectList.size()); }
    void SetCount(int count) override;
    TRect GetImageRect(int index) const override;
    void SetImageRect(int index, const TRect& rect) override;
    void GetImage(TPictureEx& picture, int index) override;

private:
    TPictureEx FImage;
    QStringList FRectList;
};

// The most recently used images, at most CacheLimit of them.
class TCachedImagePack : public TImagePack {
public:
    explicit TCachedImagePack(TComponent* owner = nullptr);
    ~TCachedImagePack() override;
    int CacheLimit() const { return FCacheLimit; }
    void SetCacheLimit(int limit);
    virtual void ClearCache();
    // The cached picture of index, moved to the most recent end; a new empty
    // one (dropping the oldest beyond the limit) when it was not cached.
    virtual TPictureEx& CacheFor(int index);
    // The cached picture or null, without reordering.
    const TPictureEx* Cached(int index) const;
    int CachedCount() const { return int(FCache.size()); }
    virtual void LoadImage(TPictureEx& picture, int index) = 0;
    TRect GetImageRect(int index) const override;
    void GetImage(TPictureEx& picture, int index) override;

private:
    void Trim();
    std::list<std::pair<int, std::unique_ptr<TPictureEx>>> FCache;
    int FCacheLimit = 1;
};

// Images supplied by callbacks.
class TCustomImagePack : public TCachedImagePack {
public:
    explicit TCustomImagePack(TComponent* owner = nullptr);
    std::function<void(TCustomImagePack&, int& count)> OnGetCount;
    std::function<void(TCustomImagePack&, TPictureEx& picture, int index)> OnGetImage;
    std::function<QString(int index)> OnGetName;
    int GetCount() const override;
    void LoadImage(TPictureEx& picture, int index) override;
    // Loads as OnGetImage does, safe off this thread; none loads here only.
    TImageLoader ThreadLoad;
    QString ImageName(int index) const override { return OnGetName ? OnGetName(index) : QString(); }
    TImageLoader ThreadLoader() const override { return ThreadLoad; }
    // The images changed: fetched again.
    void Refresh();
};

} // namespace vellum
