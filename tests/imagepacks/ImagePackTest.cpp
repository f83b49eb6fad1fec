/*
 * Tests of image packs. A matrix pack cuts one image into a grid, a free pack keeps one rectangle
 * per image, a custom pack loads through callbacks behind a memory cache, and a folder pack lists
 * files by a mask or a list file. List-file parsing and extension filtering are tested too.
 * SetBitmap gives pixel (x, y) the value x + 256 * y, so a fetched piece's top-left pixel shows
 * where it was cut.
 */
#include "imagepacks/ImagePack.h"
#include "imagepacks/FileImagePack.h"

#include "base/Exceptions.h"
#include "imaging/SafetyBitmap.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vellum {
namespace {

void SetBitmap(TPictureEx& picture, int width, int height) {
    TDIB dib(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) dib.SetRawPixel(x, y, uint32_t(x + 256 * y));
    auto bitmap = std::make_unique<TSafetyBitmap>();
    bitmap->SetDIB(dib);
    picture.SetGraphic(std::move(bitmap));
}

// For 100 x 50 in 3 columns and 2 rows, index 4 is row 1, column 1. The cell width is 100 / 3 =
// 33, so left 33 and right 66; the height is 25, so top 25 and bottom 50. Its first pixel is
// therefore 33 + 256 * 25.
TEST(ImagePack, MatrixCutsTheGrid) {
    TMatrixImagePack pack;
    SetBitmap(pack.Image(), 100, 50);
    pack.SetCountCol(3);
    pack.SetCountRow(2);
    EXPECT_EQ(pack.Count(), 6);
    const TRect rect = pack.GetImageRect(4);
    EXPECT_EQ(rect.Left, 33);
    EXPECT_EQ(rect.Top, 25);
    EXPECT_EQ(rect.Right, 66);
    EXPECT_EQ(rect.Bottom, 50);
    TPictureEx image;
    ASSERT_TRUE(pack.Fetch(image, 4));
    ASSERT_EQ(image.Width(), 33);
    EXPECT_EQ(image.Graphic()->Raster().RawPixel(0, 0), uint32_t(33 + 256 * 25));
    // Out of range: the error picture, and false.
    EXPECT_FALSE(pack.Fetch(image, 6));
    EXPECT_EQ(image.Width(), ErrorPicture().Width());
}

// A matrix pack's count and rectangles follow from its grid, so setting either throws EImagePack
// with these messages.
TEST(ImagePack, FixedPacksRefuseCountAndRectangleChanges) {
    TMatrixImagePack pack;
    try {
        pack.SetCount(3);
        FAIL() << "no error";
    } catch (const EImagePack& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Cannot set count of ImagePack"));
    }
    try {
        pack.SetImageRect(0, {});
        FAIL() << "no error";
    } catch (const EImagePack& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Cannot set ImageRect of ImagePack"));
    }
}

// Rectangles are set as left, top, right, bottom and listed as left, top, width, height: {10, 5,
// 30, 25} becomes "10,5,20,20". A rectangle never set lists as an empty string and cannot be
// fetched.
TEST(ImagePack, FreePackListsRectangles) {
    TFreeImagePack pack;
    SetBitmap(pack.Image(), 40, 40);
    pack.SetCount(2);
    pack.SetImageRect(1, {10, 5, 30, 25});
    EXPECT_EQ(pack.RectList(), QStringList({QString(), QStringLiteral("10,5,20,20")}));
    EXPECT_TRUE(pack.GetImageRect(0).IsEmpty());
    TPictureEx image;
    EXPECT_FALSE(pack.Fetch(image, 0));
    ASSERT_TRUE(pack.Fetch(image, 1));
    EXPECT_EQ(image.Width(), 20);
    EXPECT_EQ(image.Graphic()->Raster().RawPixel(0, 0), uint32_t(10 + 256 * 5));
    pack.SetCount(1);
    EXPECT_EQ(pack.Count(), 1);
}

// With the default limit of one, a repeated index is served from the cache, but 0, 1, 0 decodes 0
// twice. After raising the limit to 2, only index 1 loads again, then 0 and 1 both hit. Lowering
// the limit to 1 keeps index 1, the one used last.
TEST(ImagePack, MemoryCacheKeepsTheMostRecentlyUsed) {
    TCustomImagePack pack;
    std::vector<int> loads;
    pack.OnGetCount = [](TCustomImagePack&, int& count) { count = 3; };
    pack.OnGetImage = [&loads](TCustomImagePack&, TPictureEx& picture, int index) {
        loads.push_back(index);
        SetBitmap(picture, index + 1, 1);
    };
    TPictureEx image;
    pack.GetImage(image, 0);
    pack.GetImage(image, 0);
    pack.GetImage(image, 1);
    pack.GetImage(image, 0); // limit 1: decoded again
    EXPECT_EQ(loads, (std::vector<int>{0, 1, 0}));
    pack.SetCacheLimit(2);
    pack.GetImage(image, 1);
    pack.GetImage(image, 0);
    pack.GetImage(image, 1);
    EXPECT_EQ(loads, (std::vector<int>{0, 1, 0, 1}));
    pack.SetCacheLimit(1);
    EXPECT_EQ(pack.CachedCount(), 1);
    EXPECT_NE(pack.Cached(1), nullptr);
}

// Headings are kept, FOLDER= sets a subfolder for the names after it, and lines starting with ";"
// and blank lines are dropped. The remaining names are joined to the list's folder.
TEST(ImagePack, ListFileKeepsHeadingsAndFolders) {
    const QStringList lines = {QStringLiteral("[Head]"), QStringLiteral("FOLDER=sub"),
                               QStringLiteral("a.bmp"), QStringLiteral(";c"), QString()};
    EXPECT_EQ(ParseImageList(lines, QStringLiteral("listdir")),
              QStringList({QStringLiteral("[Head]"), QStringLiteral("listdir/sub/a.bmp")}));
    // Any case of the keyword; the other system's separators; "FOLDER=" back to the list's folder.
    EXPECT_EQ(ParseImageList({QStringLiteral("folder = x\\y"), QStringLiteral("b.jpg"),
                              QStringLiteral("Folder="), QStringLiteral("  c.png  ")},
                             QStringLiteral("/d")),
              QStringList({QStringLiteral("/d/x/y/b.jpg"), QStringLiteral("/d/c.png")}));
}

// Matching ignores case and checks only the last extension. A lone "." matches names with no
// extension, so README is kept only when the filter has one. "a.jp" does not match ".jpg".
TEST(ImagePack, ExtensionFilter) {
    const struct {
        const char* File;
        const char* Filter;
        bool Kept;
    } cases[] = {{"a.BMP", ".bmp;.jpg", true},       {"a.jpeg", ".bmp;.jpg", false},
                 {"dir/README", ".bmp;.jpg", false}, {"dir/README", ".bmp;.", true},
                 {"a.b.jpg", ".JPG", true},          {"a.jp", ".jpg", false}};
    for (const auto& c : cases)
        EXPECT_EQ(MatchesExtensions(QString::fromLatin1(c.File), QString::fromLatin1(c.Filter)), c.Kept)
            << c.File << " " << c.Filter;
}

// Only A.jpg and b.bmp are listed. The text file fails the filter, and the hidden file and the
// sub.bmp folder are left out. Setting the mask fires OnChange once.
TEST(ImagePack, FolderPackListsByMaskOrByListFile) {
    QTemporaryDir dir;
    for (const char* name : {"b.bmp", "A.jpg", "c.txt", ".hidden.bmp"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QDir(dir.path()).mkdir(QStringLiteral("sub.bmp"));
    TFolderImagePack pack;
    int changes = 0;
    pack.OnChange = [&changes](TImagePack&) { ++changes; };
    pack.SetExtensionFilter(QStringLiteral(".bmp;.jpg"));
    pack.SetFileMask(dir.filePath(QStringLiteral("*.*")));
    EXPECT_EQ(pack.Files(),
              QStringList({dir.filePath(QStringLiteral("A.jpg")), dir.filePath(QStringLiteral("b.bmp"))}));
    EXPECT_EQ(pack.ImageName(0), QStringLiteral("A.jpg"));
    EXPECT_EQ(changes, 1);

    QFile list(dir.filePath(QStringLiteral("list.txt")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("z.bmp\n[Group]\na.bmp\n");
    list.close();
    // Names from a list file are joined to the list's folder without checking that they exist, and
    // headings stay in place.
    pack.SetFileMask(list.fileName());
    EXPECT_EQ(pack.Files(), QStringList({dir.filePath(QStringLiteral("z.bmp")), QStringLiteral("[Group]"),
                                         dir.filePath(QStringLiteral("a.bmp"))}));
    // A file that cannot be read gives the error picture.
    TPictureEx image;
    // Unlike an out-of-range index, a listed file that cannot be read still returns true, and it
    // gives the error picture.
    EXPECT_TRUE(pack.Fetch(image, 0));
    EXPECT_EQ(image.Width(), ErrorPicture().Width());
}

} // namespace
} // namespace vellum
