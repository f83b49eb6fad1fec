/*
 * Sets up the Qt application so that Qt's own dialogs use its Japanese catalogue, plus a small
 * translator that fills texts the catalogue lacks. It also selects Breeze icons when the desktop
 * names no real theme. notify passes exceptions thrown by event handlers to the frame, or prints
 * them to stderr when there is no frame.
 */
#include "appgui/Application.h"

#include "appframe/AppFrame.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

namespace vellum {

QString TQtTextGaps::translate(const char* context, const char* sourceText, const char*, int) const {
    struct TGap {
        const char* Context;
        const char* Source;
        const char* Japanese;
    };
    // Entries must match both context and source exactly; the disambiguation and plural count are
    // ignored.
    static constexpr TGap gaps[] = {
        {"QAbstractFileIconProvider", "Folder", "フォルダー"},
        {"QAbstractFileIconProvider", "Drive", "ドライブ"},
        {"QAbstractFileIconProvider", "File", "ファイル"},
        {"QAbstractFileIconProvider", "%1 File", "%1 ファイル"},
        {"QAbstractFileIconProvider", "Unknown", "不明"},
        {"QAbstractFileIconProvider", "Alias", "エイリアス"},
        {"QAbstractFileIconProvider", "Shortcut", "ショートカット"},
    };
    // An empty result means "not translated" to Qt.
    if (!context || !sourceText) return {};
    for (const TGap& gap : gaps)
        if (qstrcmp(context, gap.Context) == 0 && qstrcmp(sourceText, gap.Source) == 0)
            return QString::fromUtf8(gap.Japanese);
    // Qt asks the next catalogue.
    return {};
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Qt's own dialogs (files, colours, printing) speak the program's language,
    // whatever the desktop's locale is.
    auto* translator = new QTranslator(this);
    // If the catalogue cannot be loaded, its translator is deleted, but the gap translator below
    // is still installed.
    if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
    else
        delete translator;
    // Installed last, so Qt asks it before the catalogue; for texts outside its table it returns
    // empty and Qt falls through.
    installTranslator(new TQtTextGaps(this));
    // Icons come from the desktop's theme; a desktop without one (or names it
    // lacks) falls back to Breeze.
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
    // "hicolor" is treated the same as no theme at all.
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
    // After an exception the event counts as not handled. An unknown exception with no frame is
    // dropped without any report.
    return false;
}

} // namespace vellum
