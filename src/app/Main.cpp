// vellum4: the card designer.
#include "app/StartupRegistrations.h"
#include "appframe/AppFrame.h"
#include "appframe/StartupMacros.h"
#include "appgui/Application.h"
#include "appgui/DataMain.h"
#include "appgui/ProgramIcon.h"
#include "appgui/WindowPlacement.h"
#include "commands/DocumentSession.h"
#include "document/LabelData.h"
#include "imagepacks/ImageCacheStorage.h"
#include "paper/PapersV2.h"
#include "paper/PurposeList.h"
#include "ui/properties/PropertyEditors.h"
#include "ui/shell/MainWindow.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTextStream>
#include <QTranslator>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Printed for --help or -h before Qt starts, in Japanese first and then English.
const char kUsage[] =
    "使い方: vellum4 [ファイル]\n"
    "名刺をデザインして、市販の名刺用紙に印刷します。\n"
    "ファイルを指定すると、その名刺データ（.xv4、テンプレート .xvt、以前の版の .xv3 .xv2）を開きます。\n"
    "  -h, --help     この説明を表示して終了します\n"
    "  --version      バージョンを表示して終了します\n"
    "Qt の標準オプション（-platform など）も使えます。"
    "文書の変換と PDF への印刷はコマンド vellum4-batch で行えます。\n"
    "\n"
    "Usage: vellum4 [FILE]\n"
    "Designs business cards and prints them on pre-cut card sheets.\n"
    "With FILE, opens that document (.xv4, template .xvt, older .xv3 .xv2).\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "Qt's standard options (-platform ...) apply too. "
    "The command-line tool vellum4-batch converts documents and prints them to PDF.\n";

// Answered before the application object exists, so they need no display.
bool AnswerWithoutWindows(int argc, char** argv, int& exitCode) {
    // Every argument is scanned, not only the first, so "vellum4 file.xv4 --help" also prints help
    // and exits.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            exitCode = 0;
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            // A temporary frame supplies the version macros without creating a window. Its
            // destructor clears the global frame again before the application is built.
            vellum::TAppFrame frame(nullptr);
            vellum::LoadStartupMacros(frame);
            std::printf("%s\n", qUtf8Printable(frame.Expand(QStringLiteral("$(AppName) $(LongVer)"))));
            exitCode = 0;
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // The if-initializer keeps exitCode scoped to this check. When nothing is answered, startup
    // continues with all arguments intact.
    if (int exitCode = 0; AnswerWithoutWindows(argc, argv, exitCode)) return exitCode;
    vellum::TApplication app(argc, argv);
    // Matches the installed vellum4.desktop, so docks and Wayland find the entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("vellum4"));
    QApplication::setWindowIcon(vellum::ProgramIcon());
    // Qt's own dialogs in Japanese.
    QTranslator qtTranslator;
    // The translator is installed only if qtbase's Japanese file loads. It must outlive the
    // application loop, which is why it sits on main's stack.
    if (qtTranslator.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);
    vellum::RegisterStartupClasses();
    vellum::RegisterStartupDesigners();
    // A QPointer becomes null once the window, set to delete on close, is destroyed. Callbacks
    // that read it then see no document instead of a dangling window.
    QPointer<vellum::TfrmMain> mainWindow;
    // Bound texts and photos show the open document's profile.
    vellum::RegisterPropertyEditors([&mainWindow]() -> vellum::TLabelData* {
        return mainWindow ? &mainWindow->Session().Document() : nullptr;
    });
    // Program-wide data the start-up steps open; freed by the shut-down step.
    std::unique_ptr<vellum::TPapersV2> catalogue;
    vellum::TStartupSteps steps;
    steps.RegisterPictureFormats = [] { vellum::InstallStartupServices(); };
    steps.OpenImageCache = [](const QString& fileName, int limit) {
        vellum::OpenUserImageCache(fileName, limit);
    };
    steps.OpenPaperCatalogue = [&catalogue](const QString& fileName) {
        auto papers = std::make_unique<vellum::TPapersV2>();
        papers->Open(fileName, false);
        // The catalogue is stored only after Open returns, so a failing Open leaves it empty and
        // Shutdown skips it.
        catalogue = std::move(papers);
    };
    steps.CreateMainWindow = [&catalogue, &mainWindow]() -> QWidget* {
        auto* window = new vellum::TfrmMain(catalogue.get());
        window->setAttribute(Qt::WA_DeleteOnClose);
        if (vellum::TAppFrame* frame = vellum::AppFrame())
            vellum::RestoreWindowPlacement(*frame, window, 1024, 768);
        window->showMaximized();
        window->ShowSplash();
        mainWindow = window;
        return window;
    };
    steps.FirstIdle = [&mainWindow](const QStringList& arguments) {
        if (mainWindow) mainWindow->OpenOnStart(arguments);
    };
    // A Close failure is printed to stderr and swallowed, so the purpose validator is still
    // cleared and the image cache still closed.
    steps.Shutdown = [&catalogue] {
        if (catalogue) {
            try {
                catalogue->Close();
            } catch (const std::exception& e) {
                QTextStream(stderr) << e.what() << '\n';
            }
            catalogue.reset();
        }
        vellum::InstallPurposeValidator(nullptr);
        vellum::CloseUserImageCache();
    };
    vellum::TdataMain dataMain(nullptr, steps);
    const QStringList args = app.arguments().mid(1);
    // A failed start exits with 1 before the event loop runs.
    if (!dataMain.Start(args)) return 1;
    return app.exec();
}
