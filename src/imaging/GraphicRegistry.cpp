/*
 * Keeps a process-wide registry that maps graphic class names to factories, and file extensions
 * and clipboard formats to class names, each held as a list of entries. Lookups scan each list
 * from the newest entry back, so a later registration of the same name, extension or format hides
 * earlier ones without removing them. UnregisterClass removes every entry for a class, which
 * uncovers whatever was registered before it. RegisterPictureFormats fills a registry in an order
 * that relies on this rule.
 */
#include "imaging/GraphicRegistry.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "imaging/DIBitmap.h"
#include "imaging/IconImage.h"
#include "imaging/JPEGImage.h"
#include "imaging/MaskPicture.h"
#include "imaging/Metafile.h"
#include "imaging/PNGImage.h"
#include "imaging/SafetyBitmap.h"
#include "imaging/UndecodedGraphic.h"

#include <algorithm>

namespace vellum {

namespace {

template <class T>
TGraphicFactory Factory() {
    // Each call of the returned factory makes a fresh default-constructed T.
    return [] { return std::make_unique<T>(); };
}

// A kind whose decoder is still to come: its stored pictures are kept as they are.
TGraphicFactory Pending(const QString& className) {
    // The class name is captured by value, so each created graphic carries the name it was
    // registered under.
    return [className] { return std::make_unique<TUndecodedGraphic>(className); };
}

} // namespace

TGraphicRegistry& TGraphicRegistry::Instance() {
    // A function-local static, built on first call and shared by every later caller.
    static TGraphicRegistry registry;
    return registry;
}

void TGraphicRegistry::RegisterClass(const QString& className, TGraphicFactory factory) {
    FClasses.push_back({className, std::move(factory)});
}

void TGraphicRegistry::RegisterFileFormat(const QString& extension, const QString& description,
                                          const QString& className) {
    // Extensions are stored upper-cased so that ClassForExtension matches regardless of case.
    FFiles.push_back({extension.toUpper(), description, className});
}

void TGraphicRegistry::RegisterClipboardFormat(TClipboardFormat format, const QString& className) {
    FClipboard.push_back({format, className});
}

void TGraphicRegistry::UnregisterClass(const QString& className) {
    // After removal, an extension or format that an earlier class also registered resolves to that
    // class again: unregistering TBitmap sends BMP back to TSafetyBitmap.
    std::erase_if(FClasses, [&](const TClassEntry& e) { return e.ClassName == className; });
    std::erase_if(FFiles, [&](const TFileFormat& e) { return e.ClassName == className; });
    std::erase_if(FClipboard, [&](const TClipboardEntry& e) { return e.ClassName == className; });
}

void TGraphicRegistry::Clear() {
    FClasses.clear();
    FFiles.clear();
    FClipboard.clear();
}

std::unique_ptr<TGraphic> TGraphicRegistry::CreateByClassName(const QString& className) const {
    for (auto it = FClasses.rbegin(); it != FClasses.rend(); ++it)
        if (it->ClassName == className) return it->Factory();
    // An unknown class name gives null, so callers must check the result.
    return nullptr;
}

QString TGraphicRegistry::ClassForExtension(const QString& extension) const {
    QString ext = extension.toUpper();
    // Only one leading dot is dropped, so ".png" and "PNG" both become "PNG".
    if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    for (auto it = FFiles.rbegin(); it != FFiles.rend(); ++it)
        if (it->Extension == ext) return it->ClassName;
    return {};
}

std::unique_ptr<TGraphic> TGraphicRegistry::CreateByExtension(const QString& extension) const {
    const QString className = ClassForExtension(extension);
    return className.isEmpty() ? nullptr : CreateByClassName(className);
}

QString TGraphicRegistry::ClassForClipboardFormat(TClipboardFormat format) const {
    // cfDIB is registered for TSafetyBitmap and then TBitmap, so a lookup of cfDIB returns
    // TBitmap.
    for (auto it = FClipboard.rbegin(); it != FClipboard.rend(); ++it)
        if (it->Format == format) return it->ClassName;
    return {};
}

std::vector<TGraphicRegistry::TFileFormat> TGraphicRegistry::FileFormats() const {
    std::vector<TFileFormat> out;
    // Walking newest first keeps only the latest entry for each extension, and inserting at the
    // front restores registration order. After RegisterPictureFormats alone, the list is JPG for
    // TSafetyJPEGImage, JPEG, EMF, WMF, ICO, then BMP and CBM for TBitmap, PCD and PNG.
    for (auto it = FFiles.rbegin(); it != FFiles.rend(); ++it) {
        if (std::none_of(out.begin(), out.end(),
                         [&](const TFileFormat& f) { return f.Extension == it->Extension; }))
            out.insert(out.begin(), *it);
    }
    return out;
}

void RegisterPictureFormats(TGraphicRegistry& r) {
    // The imaging unit's own registrations.
    r.RegisterClass(QStringLiteral("TSafetyBitmap"), Factory<TSafetyBitmap>());
    r.RegisterFileFormat(QStringLiteral("BMP"), QStringLiteral("Bitmaps"), QStringLiteral("TSafetyBitmap"));
    r.RegisterFileFormat(QStringLiteral("CBM"), QStringLiteral("Compressed Bitmaps"),
                         QStringLiteral("TSafetyBitmap"));
    r.RegisterClipboardFormat(TClipboardFormat::cfDIB, QStringLiteral("TSafetyBitmap"));
    r.RegisterClass(QStringLiteral("TJPEGImage"), Factory<TJPEGImage>());
    r.RegisterFileFormat(QStringLiteral("JPG"), QStringLiteral("JPEG Image"), QStringLiteral("TJPEGImage"));
    // Registered after TJPEGImage, TSafetyJPEGImage takes JPG lookups, while TJPEGImage stays
    // creatable by name.
    r.RegisterClass(QStringLiteral("TSafetyJPEGImage"), Factory<TSafetyJPEGImage>());
    r.RegisterFileFormat(QStringLiteral("JPG"), QStringLiteral("JPEG Image"),
                         QStringLiteral("TSafetyJPEGImage"));
    r.RegisterFileFormat(QStringLiteral("JPEG"), QStringLiteral("JPEG Image"),
                         QStringLiteral("TSafetyJPEGImage"));
    // TDIBitmap and TMaskPicture get no extension or clipboard entry here, so CreateByClassName is
    // how this registry makes them.
    r.RegisterClass(QStringLiteral("TDIBitmap"), Factory<TDIBitmap>());
    r.RegisterClass(QStringLiteral("TMaskPicture"), Factory<TMaskPicture>());
    r.RegisterClass(QStringLiteral("TMetafile"), Factory<TMetafile>());
    r.RegisterFileFormat(QStringLiteral("EMF"), QStringLiteral("Enhanced Metafiles"),
                         QStringLiteral("TMetafile"));
    r.RegisterFileFormat(QStringLiteral("WMF"), QStringLiteral("Metafiles"), QStringLiteral("TMetafile"));
    r.RegisterClipboardFormat(TClipboardFormat::cfEnhMetafile, QStringLiteral("TMetafile"));
    r.RegisterClass(QStringLiteral("TIcon"), Factory<TIcon>());
    r.RegisterFileFormat(QStringLiteral("ICO"), QStringLiteral("Icons"), QStringLiteral("TIcon"));
    // Start-up: bitmaps become the program's own bitmap kind.
    r.RegisterClass(QStringLiteral("TBitmap"), Factory<TBitmap>());
    r.RegisterFileFormat(QStringLiteral("BMP"), QStringLiteral("Bitmaps"), QStringLiteral("TBitmap"));
    r.RegisterFileFormat(QStringLiteral("CBM"), QStringLiteral("Compressed Bitmaps"),
                         QStringLiteral("TBitmap"));
    r.RegisterClipboardFormat(TClipboardFormat::cfBitmap, QStringLiteral("TBitmap"));
    r.RegisterClipboardFormat(TClipboardFormat::cfDIB, QStringLiteral("TBitmap"));
    // PCD files resolve to a TUndecodedGraphic carrying the name TPCDImage.
    r.RegisterClass(QStringLiteral("TPCDImage"), Pending(QStringLiteral("TPCDImage")));
    r.RegisterFileFormat(QStringLiteral("PCD"), QStringLiteral("PCD Bitmaps"), QStringLiteral("TPCDImage"));
    r.RegisterClass(QStringLiteral("TPNGImage"), Factory<TPNGImage>());
    r.RegisterFileFormat(QStringLiteral("PNG"), QStringLiteral("Portable Network Graphics"),
                         QStringLiteral("TPNGImage"));
}

} // namespace vellum
