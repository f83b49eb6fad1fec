// vellum4-batch on documents made to exhaust it, run as a user's script runs
// it and in a third of the memory the pictures claim.
#include "../support/TenCardPaper.h"
#include "app/StartupRegistrations.h"
#include "base/Format.h"
#include "core/DOList.h"
#include "document/LabelData.h"
#include "imaging/JPEGCodec.h"
#include "imaging/JPEGImage.h"
#include "imaging/PNGImage.h"
#include "imaging/PictureEx.h"
#include "imaging/UndecodedGraphic.h"
#include "objects/LOImage.h"
#include "paper/MatrixPaperInfo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

namespace vellum {
namespace {

// Stores the low 16 bits of v most significant first, the byte order JPEG and PNG headers use.
void PutBE16(QByteArray& bytes, qsizetype at, int v) {
    bytes[at] = char(v >> 8);
    bytes[at + 1] = char(v);
}

void PutBE32(QByteArray& bytes, qsizetype at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = char(v >> (24 - 8 * i));
}

// 78 KB claiming 16384 x 16384 pixels.
QByteArray JPEGBomb() {
    QByteArray jfif = EncodeJPEG(TDIB(16, 16, 24), 80);
    // In the frame header after FF C0 come the length, precision, height and width, so sof+5 is
    // the height and sof+7 the width.
    const qsizetype sof = jfif.indexOf("\xFF\xC0");
    PutBE16(jfif, sof + 5, 16384);
    PutBE16(jfif, sof + 7, 16384);
    // Zero padding to 78 KB; the claimed 16384 x 16384 x 3 bytes is 768 MiB.
    return jfif + QByteArray(78 * 1024 - jfif.size(), '\0');
}

// 3 MB claiming 2^15 x 2^15 pixels.
QByteArray PNGBomb() {
    QByteArray png = EncodePNG(TDIB(16, 16, 24));
    // The IHDR width is at byte 16 and the height at 20. The claimed 32768 x 32768 x 3 bytes is 3
    // GiB, three times the address space Run allows.
    PutBE32(png, 16, 32768);
    PutBE32(png, 20, 32768);
    // The IHDR CRC at byte 29 covers the chunk type and 13 data bytes, 17 bytes from byte 12; it
    // is recomputed so the header still checks out.
    PutBE32(png, 29, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(png.constData() + 12), 17)));
    // 3 << 20 is 3 MiB of zero padding.
    return png + QByteArray(3 << 20, '\0');
}

// The bytes as a document stores them, never decoded on the way in.
std::unique_ptr<TGraphic> Stored(const QString& className, const QByteArray& bytes) {
    // The count goes before the bytes, and the undecoded graphic carries them under the named
    // class.
    TMemoryStream data;
    WriteCountedBytes(data, bytes);
    return std::make_unique<TUndecodedGraphic>(className, data.Data());
}

class BatchHostileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterStartupClasses(); }

    void SetUp() override { ASSERT_TRUE(Home.isValid()); }

    QString Path(const QString& name) const { return Home.filePath(name); }

    // A document whose first card holds one 40 x 30 mm picture of the given kind.
    QString WithPicture(const QString& name, std::unique_ptr<TGraphic> graphic) const {
        const auto paper = test::TenCardPaper(QStringLiteral("A4 10面"), 140, 110);
        TLabelData document;
        document.SetPaper(paper.get());
        document.SetSeparatelyDesign(true);
        TOwnedDOList objects;
        TLOImage& image = objects.Give(std::make_unique<TLOImage>());
        // 400 x 300 units of 0.1 mm, the 40 x 30 mm picture.
        image.SetRect({50, 50, 450, 350});
        TPictureEx picture;
        picture.SetGraphic(std::move(graphic));
        image.SetPicture(picture);
        document.SaveCard(0, objects);
        const QString file = Path(name);
        document.Save(file);
        return file;
    }

    struct TRun {
        int Code;
        QString Out, Err;
        qint64 Milliseconds;
    };
    // In 1 GB of address space, as a small machine or a cautious script gives it.
    TRun Run(const QStringList& args) const {
        // Config, data and runtime folders all point into Home, so the child reads and writes no
        // settings outside it.
        QProcess p;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), Path(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Home.path());
        p.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        // prlimit caps the child's address space at 10^9 bytes, far below what either picture
        // claims.
        p.start(QStringLiteral("prlimit"),
                QStringList{QStringLiteral("--as=1000000000"), QStringLiteral(VELLUM_BATCH_TOOL)} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError()), clock.elapsed()};
    }

    QTemporaryDir Home;
};

TEST_F(BatchHostileTest, PictureBombsAreRefusedInOneLineNamingTheFile) {
    const QString jpeg =
        WithPicture(QStringLiteral("jpeg-bomb.xv4"), Stored(QStringLiteral("TJPEGImage"), JPEGBomb()));
    const QString png =
        WithPicture(QStringLiteral("png-bomb.xv4"), Stored(QStringLiteral("TPNGImage"), PNGBomb()));
    const QString pdf = Path(QStringLiteral("out.pdf"));
    for (const QString& document : {jpeg, png}) {
        const QString kind = document == jpeg ? QStringLiteral("jpeg") : QStringLiteral("png");
        const TRun listed = Run({QStringLiteral("info"), document});
        // The timings go into the test report as properties named after the kind.
        RecordProperty((kind + QStringLiteral("_info_ms")).toStdString(), int(listed.Milliseconds));
        EXPECT_EQ(listed.Code, 0) << listed.Err.toStdString();
        EXPECT_LE(listed.Milliseconds, 5000) << "a loaded machine aside, well under a second";
        // Info succeeds but warns in one line that states the claimed size; the whole message is
        // matched.
        EXPECT_EQ(listed.Err,
                  Format(QStringLiteral("警告: %s のシート 1 のカード 1 の画像を読み込めません "
                                        "(イメージが大きすぎます (%d × %d ピクセル))\n"),
                         document, document == jpeg ? 16384 : 32768, document == jpeg ? 16384 : 32768));

        // Printing to PDF must fail in one line and leave no PDF.
        const TRun printed = Run({QStringLiteral("print"), document, QStringLiteral("--pdf"), pdf});
        RecordProperty((kind + QStringLiteral("_print_ms")).toStdString(), int(printed.Milliseconds));
        EXPECT_EQ(printed.Code, 1);
        EXPECT_LE(printed.Milliseconds, 5000);
        EXPECT_TRUE(printed.Out.isEmpty()) << printed.Out.toStdString();
        EXPECT_EQ(printed.Err.count(u'\n'), 1) << printed.Err.toStdString();
        EXPECT_TRUE(printed.Err.startsWith(
            document + QStringLiteral(" を印刷できません: シート「表面」のカード 1 の画像を")))
            << printed.Err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
}

} // namespace
} // namespace vellum
