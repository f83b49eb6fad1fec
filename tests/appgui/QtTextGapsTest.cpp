// Qt's file dialog names folders in Japanese once the gaps of its catalogue are filled.
#include "appgui/Application.h"

#include <QAbstractFileIconProvider>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace vellum {
namespace {

TEST(QtTextGaps, TheFileDialogsTypeColumnSaysFolderInJapanese) {
    TQtTextGaps gaps;
    QCoreApplication::installTranslator(&gaps);
    QAbstractFileIconProvider icons;
    EXPECT_EQ(icons.type(QFileInfo(QDir::tempPath())), QStringLiteral("フォルダー"));
    // Texts it does not know go on to Qt's own catalogue unchanged.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Something else"),
              QStringLiteral("Something else"));
    QCoreApplication::removeTranslator(&gaps);
}

} // namespace
} // namespace vellum
