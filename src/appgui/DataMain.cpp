/*
 * Owns the application frame and a set of optional start-up steps supplied by the program. The
 * constructor loads the startup macros and sets the execute conditions. Start runs the steps in a
 * fixed order: seed the program home, load plugins, install the validator, register picture
 * formats, check the conditions, open the image cache, open the paper catalogue and create the
 * main window. It returns false at the first failure and otherwise queues FirstIdle for the event
 * loop. The destructor runs Shutdown.
 */
#include "appgui/DataMain.h"

#include "appframe/AppFrame.h"
#include "appframe/StartupMacros.h"
#include "appgui/MessageForm.h"
#include "base/Exceptions.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

namespace vellum {

const TClassInfo& TdataMain::StaticClass() {
    // Publishes no properties.
    static const TClassInfo info = TClassInfo::Make<TdataMain, TComponent>("TdataMain", [](auto&) {});
    return info;
}

TdataMain::TdataMain(TComponent* owner, TStartupSteps steps, const QString& programFile)
    : TComponent(owner), FFrame(new TAppFrame(this, programFile)), FSteps(std::move(steps)) {
    SetName(QStringLiteral("dataMain"));
    LoadStartupMacros(*FFrame);
    FFrame->SetExecuteCondition(ecNeedHighColor | ecNeedPrinter | ecExclusive | ecPowerUsers);
    // Only under a GUI application; a plain QCoreApplication gets neither the message form nor the
    // application name.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        InstallMessageForm(*FFrame);
        // No display name: the window system would append it to every title,
        // which is "$(TitleBarFormat)" exactly.
        QCoreApplication::setApplicationName(FFrame->Expand(QStringLiteral("$(AppName)")));
    }
}

TdataMain::~TdataMain() {
    // Runs even when Start failed or never ran, so Shutdown must cope with steps that opened
    // nothing.
    if (FSteps.Shutdown) FSteps.Shutdown();
}

bool TdataMain::OpenCatalogue() {
    // A program without a catalogue step counts this as success.
    if (!FSteps.OpenPaperCatalogue) return true;
    const QString fileName = FFrame->Expand(QStringLiteral("$(PaperInfo)"));
    const QString cannotOpen = QStringLiteral("アプリケーションに必要なファイル「%s」が開けませんでした");
    QFileInfo info(fileName);
    // A missing path, or one that is not a regular file such as a directory, gets the cannot-open
    // message.
    if (!info.isFile()) {
        FFrame->MessageBoxFmt(cannotOpen, mbOK, mbOK, mbOK, fileName);
        return false;
    }
    // The owner's write bit is the read-only attribute here; access rights alone
    // would call every file writable for root.
    if (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner)) {
        FFrame->MessageBoxFmt(QStringLiteral("実行に必要なファイル「%s」が読み取り専用になっています"), mbOK,
                              mbOK, mbOK, fileName);
        return false;
    }
    try {
        // Any std::exception from the loader gets the same message as a missing file.
        FSteps.OpenPaperCatalogue(fileName);
    } catch (const std::exception&) {
        FFrame->MessageBoxFmt(cannotOpen, mbOK, mbOK, mbOK, fileName);
        return false;
    }
    return true;
}

bool TdataMain::Start(const QStringList& arguments) {
    FFrame->SeedProgramHome();
    if (FSteps.LoadPlugins) FSteps.LoadPlugins();
    if (FSteps.InstallPurposeValidator) FSteps.InstallPurposeValidator();
    if (FSteps.RegisterPictureFormats) FSteps.RegisterPictureFormats();
    // The conditions are checked after plugins and formats are loaded and before any data file is
    // opened.
    if (!FFrame->CheckExecuteCondition()) return false;
    // The image size limit applies to the consumer Windows family only; Linux counts as NT.
    if (FSteps.OpenImageCache) {
        // Off writes nothing (0); on without a size is unlimited (-1), not "nothing".
        const int size = FFrame->ReadInteger(QStringLiteral("CacheLimit"), 0);
        // If CacheEnabl is false the limit is 0. If it is enabled with CacheLimit 200 the limit is
        // 200. If it is enabled with CacheLimit 0 or below the limit is -1.
        const int limit = !FFrame->ReadBool(QStringLiteral("CacheEnabl"), true) ? 0 : size > 0 ? size : -1;
        const QString cacheFile = FFrame->Expand(QStringLiteral("$(ImageCacheFile)"));
        try {
            FSteps.OpenImageCache(cacheFile, limit);
        } catch (const std::exception&) {
            FFrame->MessageBoxFmt(QStringLiteral("アプリケーションに必要なファイル「%s」が開けませんでした"),
                                  mbOK, mbOK, mbOK, cacheFile);
            return false;
        }
    }
    if (!OpenCatalogue()) return false;
    if (FSteps.CreateMainWindow) FMainWindow = FSteps.CreateMainWindow();
    // The main window stays null when no step creates one.
    FStartupDone = true;
    if (FSteps.FirstIdle) {
        auto firstIdle = FSteps.FirstIdle;
        // The zero-delay timer runs FirstIdle only after Start has returned and the event loop is
        // running; the step and the arguments are copied into the lambda.
        QTimer::singleShot(0, [firstIdle, arguments] { firstIdle(arguments); });
    }
    return true;
}

} // namespace vellum
