#include "appgui/Application.h"

#include "appframe/AppFrame.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

namespace vellum {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Qt's own dialogs (files, colours, printing) speak the program's language,
    // whatever the desktop's locale is.
    auto* translator = new QTranslator(this);
    if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
    else
        delete translator;
    // Icons come from the desktop's theme; a desktop without one (or names it
    // lacks) falls back to Breeze.
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QStringLiteral("hicolor"))
        QIcon::setThemeName(QStringLiteral("breeze"));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        if (TAppFrame* frame = AppFrame())
            frame->HandleException(e);
        else
            std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        if (TAppFrame* frame = AppFrame()) frame->HandleUnknownException();
    }
    return false;
}

} // namespace vellum
