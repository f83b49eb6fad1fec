/*
 * SetUp goes in order: card classes are registered once, the frame comes up, then the subclass
 * hook runs, the test catalogue opens from papers.ppr, and finally the window is built with
 * pointers to the catalogue and the scripted dialogs.
 */
#include "MainWindowFixture.h"

#include "CardClasses.h"
#include "TestCatalogue.h"
#include "commands/DocumentSession.h"

namespace vellum::test {

void MainWindowFixture::SetUp() {
    RegisterCardClassesOnce();
    FrameTest::SetUp();
    BeforeWindow();
    OpenTestCatalogue(Catalogue, Path(QStringLiteral("papers.ppr")));
    Window = std::make_unique<TfrmMain>(&Catalogue, &Dialogs);
}

void MainWindowFixture::TearDown() {
    // The window goes first because it holds pointers to the catalogue closed next.
    Window.reset();
    Catalogue.Close();
    FrameTest::TearDown();
}

TLabelData& MainWindowFixture::Document() { return Window->Session().Document(); }

} // namespace vellum::test
