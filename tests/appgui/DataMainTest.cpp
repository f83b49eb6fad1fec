/*
 * Drives TdataMain's start-up through injected TStartupSteps and the fixture's program file,
 * capturing every message the frame would show through OnMessageBox. Start runs the steps in a
 * fixed order and seeds a writable copy of the installed paper catalogue into the user's data
 * folder. It stops before the window is made when that copy is missing, is read-only, or fails to
 * open. The last test lets the real message form come up and answers it from a timer that runs
 * inside its modal loop.
 */
#include "../appframe/FrameFixture.h"

#include "appgui/DataMain.h"
#include "appgui/MessageForm.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace vellum;
using vellum::test::FrameTest;

class DataMainTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        FFrame.reset(); // the start-up module makes its own frame
    }
    // Builds a fresh TdataMain on each call, so one test can start several times. Every message
    // box is recorded and answered with its default button, so start-up never waits on a dialog.
    // The texts come back in the order shown, and Start's result is written to started when it is
    // given.
    std::vector<QString> Run(TStartupSteps steps, bool* started = nullptr) {
        std::vector<QString> shown;
        TdataMain data(nullptr, std::move(steps), ProgramFile());
        data.Frame().OnMessageBox = [&](const QString& text, TMsgDlgButtons, TMsgDlgBtn def, TMsgDlgBtn) {
            shown.push_back(text);
            return ModalResultOf(def);
        };
        const bool ok = data.Start({});
        if (started) *started = ok;
        return shown;
    }
};

TEST_F(DataMainTest, StartsTheStepsInOrderAndSeedsTheProgramHome) {
    WriteFile(Path(QStringLiteral("install/share/vellum4/vellum4.ppr")), "catalogue");
    // The installed catalogue is made read-only, so the writable check at the end shows that the
    // seeded copy gets write permission of its own.
    QFile::setPermissions(Path(QStringLiteral("install/share/vellum4/vellum4.ppr")), QFileDevice::ReadOwner);
    QStringList order;
    TStartupSteps steps;
    steps.InstallPurposeValidator = [&] { order << QStringLiteral("validator"); };
    steps.RegisterPictureFormats = [&] { order << QStringLiteral("pictures"); };
    // Records the file name and the limit, so the expected "cache ImageCache.ic -1" pins both what
    // Start passes for the cache file and the limit of -1.
    steps.OpenImageCache = [&](const QString& file, int limit) {
        order << QStringLiteral("cache %1 %2").arg(QFileInfo(file).fileName()).arg(limit);
    };
    steps.OpenPaperCatalogue = [&](const QString& file) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // Reads the file it is given, showing that the path passed holds the installed contents,
        // the text "catalogue".
        order << QStringLiteral("papers ") + QString::fromUtf8(f.readAll());
    };
    steps.CreateMainWindow = [&]() -> QWidget* {
        order << QStringLiteral("window");
        return nullptr;
    };
    steps.Shutdown = [&] { order << QStringLiteral("shutdown"); };
    bool started = false;
    // No message shown plus a true result means no check failed, and shutdown recorded last shows
    // Start ran Shutdown before returning.
    EXPECT_TRUE(Run(steps, &started).empty());
    EXPECT_TRUE(started);
    EXPECT_EQ(order,
              (QStringList{QStringLiteral("validator"), QStringLiteral("pictures"),
                           QStringLiteral("cache ImageCache.ic -1"), QStringLiteral("papers catalogue"),
                           QStringLiteral("window"), QStringLiteral("shutdown")}));
    // The seeded copy is the user's own and writable.
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("data/vellum4/vellum4.ppr"))).isWritable());
}

TEST_F(DataMainTest, AMissingOrReadOnlyCatalogueStopsTheStart) {
    bool windowMade = false;
    TStartupSteps steps;
    // Only the catalogue and window steps are given, and the catalogue step does nothing, so in
    // the first two cases only the file checks can fail.
    steps.OpenPaperCatalogue = [](const QString&) {};
    steps.CreateMainWindow = [&]() -> QWidget* {
        windowMade = true;
        return nullptr;
    };
    bool started = true;
    // Nothing was written under install in this test, so this file does not exist on the first
    // run.
    const QString file = Path(QStringLiteral("data/vellum4/vellum4.ppr"));
    auto shown = Run(steps, &started);
    EXPECT_FALSE(started);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], QStringLiteral("アプリケーションに必要なファイル「%1」が開けませんでした").arg(file));

    // Second case: the file exists but has no write permission, which gives the distinct read-only
    // message.
    WriteFile(file);
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    shown = Run(steps, &started);
    EXPECT_FALSE(started);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], QStringLiteral("実行に必要なファイル「%1」が読み取り専用になっています").arg(file));

    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Third case: a writable file whose open step throws is reported with the same message as a
    // missing file.
    steps.OpenPaperCatalogue = [](const QString&) { throw std::runtime_error("damaged"); };
    shown = Run(steps, &started);
    EXPECT_FALSE(started);
    EXPECT_EQ(shown.at(0),
              QStringLiteral("アプリケーションに必要なファイル「%1」が開けませんでした").arg(file));
    // The window step never ran in any of the three failed starts.
    EXPECT_FALSE(windowMade);
}

TEST_F(DataMainTest, TheWindowedProgramAsksThroughTheMessageForm) {
    TdataMain data(nullptr, {}, ProgramFile());
    QString text;
    // The timer fires inside the modal loop that MessageBox starts, so it can inspect and answer
    // the open dialog. Any other modal window is closed so the test cannot hang.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* form = dynamic_cast<TfrmMessage*>(modal)) {
            text = form->findChild<QLabel*>(QStringLiteral("lblMessage"))->text();
            QPushButton* no = nullptr;
            for (QPushButton* b : form->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("いいえ(&N)")) no = b;
            if (no)
                no->click();
            else
                form->close(); // answers with the cancel button
        } else if (modal) {
            modal->close();
        }
    });
    const QString question = QStringLiteral("$(AppName)を終了しますか？");
    // Clicking No makes MessageBox return mrNo, and the label shows the question with the macro
    // already expanded to the program name.
    EXPECT_EQ(data.Frame().MessageBox(question, mbYes | mbNo | mbCancel, mbYes, mbCancel), mrNo);
    EXPECT_EQ(text, QStringLiteral("Vellum4を終了しますか？"));
}
