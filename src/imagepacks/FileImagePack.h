#pragma once
// Packs of image files: a given list, or a folder's files by mask or by a
// list file with group headings and sub-folders.

#include "imagepacks/ImagePack.h"

#include <QStringList>

namespace vellum {

// Keeps the files whose upper-cased extension, with its point and followed by
// ";", occurs in the upper-cased list followed by ";" (".bmp;.jpg"); a file
// without extension matches the entry ".".
QStringList FilterByExtensions(const QStringList& files, const QString& extensions);
bool MatchesExtensions(const QString& fileName, const QString& extensions);

// The entries of a list file's lines: headings ("[...]") unchanged, comments
// (";") and empty lines left out, "FOLDER=sub" switching the folder (relative
// to listFolder) for the lines after it, any other line as folder/line.
QStringList ParseImageList(const QStringList& lines, const QString& listFolder);

class TFileImagePackBase : public TCachedImagePack {
public:
    explicit TFileImagePackBase(TComponent* owner = nullptr);
    const QStringList& Files() const { return FFiles; }
    TColor TransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(TColor color) { FTransparentColor = color; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool transparent) { FTransparent = transparent; }
    // Fills the picture for a file (a thumbnail, say); must be safe on any thread.
    using TFileLoad = std::function<void(const QString& fileName, TPictureEx& picture)>;
    void SetOnFileLoad(TFileLoad handler) { FOnFileLoad = std::move(handler); }
    const TFileLoad& OnFileLoad() const { return FOnFileLoad; }

    int GetCount() const override { return int(FFiles.size()); }
    void LoadImage(TPictureEx& picture, int index) override;
    QString ImageName(int index) const override;
    TImageLoader ThreadLoader() const override;
    QString FileName(int index) const;

protected:
    void SetFiles(QStringList files);

private:
    QStringList FFiles;
    TColor FTransparentColor = 0xF0F0F0;
    bool FTransparent = false;
    TFileLoad FOnFileLoad;
};

class TFileImagePack : public TFileImagePackBase {
public:
    using TFileImagePackBase::TFileImagePackBase;
    const QStringList& FileList() const { return Files(); }
    void SetFileList(const QStringList& files) { SetFiles(files); }
};

class TFolderImagePack : public TFileImagePackBase {
public:
    using TFileImagePackBase::TFileImagePackBase;
    const QString& FileMask() const { return FFileMask; }
    // A mask with "*" or "?" lists its folder's files (sorted); any other
    // names a list file (kept in its order).
    void SetFileMask(const QString& mask);
    // Extensions to keep when listing a folder by mask; empty keeps every file.
    void SetExtensionFilter(const QString& extensions) { FExtensions = extensions; }

private:
    QString FFileMask;
    QString FExtensions;
};

} // namespace vellum
