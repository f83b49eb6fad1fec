#pragma once
// What the printing and sheet view benchmarks share: the application they
// start with the program's classes and services, the A4 sheet of ten
// 91 x 55 mm cards and a 1200 x 800 photo.
#include "app/StartupRegistrations.h"
#include "document/LabelData.h"
#include "imaging/DIB.h"
#include "paper/MatrixPaperInfo.h"

#include "../tests/support/TenCardPaper.h"

#include <QByteArray>

namespace vellum::bench {

// TApp is QGuiApplication or QApplication; offscreen unless told otherwise.
template <class TApp>
TApp& StartApp(const char* programName) {
    static int argc = 1;
    static QByteArray name(programName);
    static char* argv[] = {name.data(), nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: a static application would outlive Qt's font database, whose
    // application fonts (synthetic bold for PDF) it removes as it goes.
    static TApp& app = *new TApp(argc, argv);
    static bool registered = [] {
        RegisterStartupClasses();
        InstallStartupServices();
        return true;
    }();
    (void)registered;
    return app;
}

inline TDIB Photo() {
    TDIB dib(1200, 800, 24);
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x)
            dib.SetRawPixel(x, y,
                            uint32_t((x * 255 / 1200) | ((y * 255 / 800) << 8) | (((x ^ y) & 0xFF) << 16)));
    return dib;
}

inline void SetTenCardPaper(TLabelData& doc, bool separately) {
    doc.SetPaper(test::TenCardPaper({}, 140, 110).get());
    doc.SetSeparatelyDesign(separately);
}

} // namespace vellum::bench
