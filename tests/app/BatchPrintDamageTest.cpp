// vellum4-batch print, run as a user's script runs it, on a document with a
// card whose stored bytes are damaged.
#include "../support/DamagedCard.h"
#include "../support/TenCardPaper.h"
#include "app/StartupRegistrations.h"
#include "core/DOList.h"
#include "document/LabelData.h"
#include "objects/LORect.h"
#include "paper/MatrixPaperInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vellum {
namespace {

class BatchPrintDamageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterStartupClasses(); }

    void SetUp() override {
        ASSERT_TRUE(Home.isValid());
        const auto paper = test::TenCardPaper(QStringLiteral("A4 10面"), 140, 110);
        TLabelData document;
        document.SetPaper(paper.get());
        document.SetSeparatelyDesign(true);
        for (int card = 0; card < 3; ++card) {
            TOwnedDOList objects;
            TLORect& rect = objects.Give(std::make_unique<TLORect>());
            // Widths of 400, 410 and 420 make the three cards' stored bytes differ from one
            // another.
            rect.SetRect({100, 100, 500 + 10 * card, 300});
            rect.SetFillInside(true);
            document.SaveCard(card, objects);
        }
        const QString good = Path(QStringLiteral("good.xv4"));
        document.Save(good);
        Damaged = Path(QStringLiteral("damaged.xv4"));
        // Card index 1 is the card the messages call card 2. The test stops here if the helper
        // returns an empty result.
        ASSERT_FALSE(test::WriteWithDamagedCard(good, Damaged, 1).isEmpty());
    }

    QString Path(const QString& name) const { return Home.filePath(name); }

    struct TRun {
        int Code;
        QString Out, Err;
    };
    // Starts the built tool, whose path comes from the VELLUM_BATCH_TOOL macro, with the XDG
    // locations moved into the temporary home. It waits up to 60 seconds, then returns the exit
    // code and both outputs as UTF-8.
    TRun Run(const QStringList& args) const {
        QProcess p;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), Path(QStringLiteral("data")));
        // Private to the user, so Qt has nothing to say about it on standard error.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Home.path());
        p.setProcessEnvironment(environment);
        p.start(QStringLiteral(VELLUM_BATCH_TOOL), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

    QTemporaryDir Home;
    QString Damaged;
};

// The job fails in one Japanese line naming the document, the card and the
// reason, and writes nothing; a job that leaves the card out prints.
TEST_F(BatchPrintDamageTest, ADamagedPrintedCardFailsTheJobInOneLine) {
    const QString pdf = Path(QStringLiteral("out.pdf"));
    const TRun failed = Run({QStringLiteral("print"), Damaged, QStringLiteral("--pdf"), pdf});
    EXPECT_EQ(failed.Code, 1);
    EXPECT_TRUE(failed.Out.isEmpty()) << failed.Out.toStdString();
    EXPECT_EQ(failed.Err.count(u'\n'), 1) << failed.Err.toStdString();
    // The message starts with the document's path and then names card 2 with a reason in
    // parentheses.
    EXPECT_TRUE(failed.Err.startsWith(Damaged + QStringLiteral(" を印刷できません: ")))
        << failed.Err.toStdString();
    EXPECT_TRUE(failed.Err.contains(QStringLiteral("カード 2 を読み込めません (")))
        << failed.Err.toStdString();
    // The batch run must not offer the interactive fallback of opening the rest of the document.
    EXPECT_FALSE(failed.Err.contains(QStringLiteral("ほかの部分を開きます"))) << failed.Err.toStdString();
    // The two patterns also catch hidden or suffixed temporary PDF files that a failed write could
    // leave behind.
    EXPECT_EQ(QDir(Home.path())
                  .entryList({QStringLiteral("*.pdf*"), QStringLiteral(".*pdf*")},
                             QDir::Files | QDir::Hidden),
              QStringList());

    // Leaving out card 2, the damaged one, lets the same document print with nothing on standard
    // error.
    const TRun printed = Run({QStringLiteral("print"), Damaged, QStringLiteral("--pdf"), pdf,
                              QStringLiteral("--cards"), QStringLiteral("1,3")});
    EXPECT_EQ(printed.Code, 0) << printed.Err.toStdString();
    EXPECT_TRUE(printed.Err.isEmpty()) << printed.Err.toStdString();
    EXPECT_TRUE(QFileInfo(pdf).isFile());
}

} // namespace
} // namespace vellum
