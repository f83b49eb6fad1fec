// One side of a clipboard exchange between two processes on one display.
// "copy": puts two objects of a 200 x 100 mm card on the clipboard, says
// "copied" and keeps the clipboard until its input closes. "paste": pastes
// onto a 91 x 55 mm card and prints each object's frame, topmost first.

#include "../core/CoreTestKinds.h"
#include "base/ClassRegistry.h"
#include "editing/DrawSite.h"
#include "editing/StandardEditDSA.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>

using namespace vellum;
using vellum::test::TTestShape;

namespace {

void AddShape(TDrawSite& site, const TRect& frame) {
    auto* shape = new TTestShape(&site);
    shape->SetRect(frame);
    site.PlaceObject(*shape);
    shape->SetSelected(true);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    RegisterClass(TTestShape::StaticClass());
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    TDrawSite site;
    site.SetDeviceDPI(96);
    QObject owner;
    if (mode == "copy") {
        site.SetLogWidth(2000);
        site.SetLogHeight(1000);
        AddShape(site, {1800, 100, 1900, 200});
        AddShape(site, {100, 100, 200, 200});
        auto* copy = new TDSACopy(&owner);
        copy->SetSiteSource([&site] { return &site; });
        copy->trigger();
        std::printf("copied\n");
        std::fflush(stdout);
        QSocketNotifier input(0, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        QTimer::singleShot(30000, &app, &QCoreApplication::quit);
        return app.exec();
    }
    if (mode == "paste") {
        site.SetLogWidth(910);
        site.SetLogHeight(550);
        auto* paste = new TDSAPaste(&owner);
        paste->SetSiteSource([&site] { return &site; });
        paste->trigger();
        TDOList all;
        site.AllObjects(all);
        for (TDrawObject* object : all) {
            const TRect r = static_cast<TTestShape*>(object)->FrameRect();
            std::printf("%d %d %d %d\n", r.Left, r.Top, r.Right, r.Bottom);
        }
        return all.Empty() ? 1 : 0;
    }
    std::fprintf(stderr, "usage: clipboard_peer copy|paste\n");
    return 2;
}
