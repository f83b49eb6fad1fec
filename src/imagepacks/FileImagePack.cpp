/*
 * Turns a file mask or a list file into an ordered list of image paths, and loads any entry on
 * demand or from a background thread. SetFileMask lists a folder's matching files, filtered and
 * sorted, or parses a list file; both feed SetFiles, which drops cached images and signals a
 * change. Every load goes through LoadFile, which lets the optional handler fill the picture
 * first.
 */
#include "imagepacks/FileImagePack.h"

#include "base/Exceptions.h"
#include "imaging/SafetyBitmap.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>

namespace vellum {
namespace {

// Lists may come from the other system's media: either separator.
QString Native(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); }

void LoadFile(const TFileImagePackBase::TFileLoad& handler, TColor transparentColor, bool transparent,
              const QString& fileName, TPictureEx& picture) {
    // A handler that throws gives the error picture and skips the file; one that leaves the
    // picture empty lets the file itself be loaded.
    if (handler) {
        try {
            handler(fileName, picture);
        } catch (const std::exception&) {
            picture.Assign(ErrorPicture());
            return;
        }
    }
    if (picture.Empty()) picture.LoadFromFile(fileName);
    // Transparency applies only when the graphic is a TSafetyBitmap; other graphics stay as
    // loaded.
    if (auto* bitmap = dynamic_cast<TSafetyBitmap*>(picture.Graphic())) {
        bitmap->SetTransparentColor(transparentColor);
        bitmap->SetTransparent(transparent);
    }
}

} // namespace

bool MatchesExtensions(const QString& fileName, const QString& extensions) {
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name without a point counts as "."; "a.tar.gz" gives ".gz", and "photo.JPG" against
    // ".bmp;.jpg" compares ".JPG" with ".BMP" and ".JPG" and matches.
    const QString extension = dot >= 0 ? name.mid(dot) : QStringLiteral(".");
    const QStringList entries = extensions.toUpper().split(QLatin1Char(';'));
    return entries.contains(extension.toUpper());
}

QStringList FilterByExtensions(const QStringList& files, const QString& extensions) {
    QStringList kept;
    for (const QString& file : files)
        if (MatchesExtensions(file, extensions)) kept.append(file);
    return kept;
}

QStringList ParseImageList(const QStringList& lines, const QString& listFolder) {
    QStringList entries;
    QString folder = listFolder;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            entries.append(line);
            continue;
        }
        if (line.startsWith(QStringLiteral("FOLDER"), Qt::CaseInsensitive)) {
            // Six characters skip the keyword; a line such as "FOLDERS.png" has no "=" after it
            // and falls through as a file.
            const QString rest = line.mid(6).trimmed();
            if (rest.startsWith(QLatin1Char('='))) {
                const QString sub = Native(rest.mid(1).trimmed());
                // The sub-folder is always taken from listFolder, not from an earlier FOLDER line:
                // in /lib, "FOLDER = a\b" then "x.png" gives /lib/a/b/x.png, and an empty
                // "FOLDER=" returns to /lib.
                folder = sub.isEmpty() ? listFolder : listFolder + QLatin1Char('/') + sub;
                continue;
            }
        }
        entries.append(folder + QLatin1Char('/') + Native(line));
    }
    return entries;
}

TFileImagePackBase::TFileImagePackBase(TComponent* owner) : TCachedImagePack(owner) {}

void TFileImagePackBase::SetFiles(QStringList files) {
    FFiles = std::move(files);
    // The cached pictures belong to the old list.
    ClearCache();
    Changed();
}

QString TFileImagePackBase::FileName(int index) const {
    return index >= 0 && index < int(FFiles.size()) ? FFiles[index] : QString();
}

QString TFileImagePackBase::ImageName(int index) const {
    const QString file = FileName(index);
    // Headings from a list file are shown whole.
    return file.startsWith(QLatin1Char('[')) ? file : QFileInfo(file).fileName();
}

void TFileImagePackBase::LoadImage(TPictureEx& picture, int index) {
    if (IsInvalidIndex(index)) throw EImagePack(QStringLiteral("Image index out of range"));
    LoadFile(FOnFileLoad, FTransparentColor, FTransparent, FFiles[index], picture);
}

TImageLoader TFileImagePackBase::ThreadLoader() const {
    // Captures the files, handler and transparency by value, so the loader reads nothing from the
    // pack while it runs on another thread.
    return [files = FFiles, handler = FOnFileLoad, color = FTransparentColor,
            transparent = FTransparent](TPictureEx& picture, int index) {
        if (index < 0 || index >= int(files.size()))
            throw EImagePack(QStringLiteral("Image index out of range"));
        LoadFile(handler, color, transparent, files[index], picture);
    };
}

void TFolderImagePack::SetFileMask(const QString& mask) {
    FFileMask = mask;
    const QString native = Native(mask);
    const QFileInfo info(native);
    QStringList files;
    if (native.contains(QLatin1Char('*')) || native.contains(QLatin1Char('?'))) {
        QString pattern = info.fileName();
        // The other system's "*.*" means every file, with or without a point.
        if (pattern == QStringLiteral("*.*")) pattern = QStringLiteral("*");
        const QDir dir = info.dir();
        const QStringList names = dir.entryList({pattern}, QDir::Files | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            // Names starting with a point are left out even when the mask matches them.
            if (name.startsWith(QLatin1Char('.'))) continue;
            // The filter must be set before the mask: SetExtensionFilter only stores it and lists
            // nothing again.
            if (!FExtensions.isEmpty() && !MatchesExtensions(name, FExtensions)) continue;
            files.append(dir.filePath(name));
        }
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::sort(files.begin(), files.end(),
                  [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    } else if (!native.isEmpty()) {
        QFile file(native);
        QStringList lines;
        // A list larger than any real one is not read.
        if (file.open(QIODevice::ReadOnly | QIODevice::Text) && file.size() < (16 << 20)) {
            QTextStream in(&file);
            while (!in.atEnd()) lines.append(in.readLine());
        }
        // Entries are relative to the folder holding the list file.
        files = ParseImageList(lines, info.absolutePath());
    }
    SetFiles(std::move(files));
}

} // namespace vellum
