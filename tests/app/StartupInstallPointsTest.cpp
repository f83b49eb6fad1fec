// The install points both programs' start-up puts in place (the list in
// docs/ARCHITECTURE.md), each checked in a process of its own: absent before
// the start-up the two programs share, in place after it.
#include "app/StartupRegistrations.h"

#include "appframe/AppFrame.h"
#include "appframe/StartupMacros.h"
#include "base/ClassRegistry.h"
#include "core/DODesigner.h"
#include "core/DrawObject.h"
#include "core/LOCreator.h"
#include "document/CardObjectHooks.h"
#include "editing/ActionGhostList.h"
#include "editing/DrawSiteAction.h"
#include "editing/GhostDesigners.h"
#include "editing/StandardEditDSA.h"
#include "imaging/GraphicRegistry.h"
#include "imaging/ImageFile.h"
#include "paper/PurposeList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace vellum {
namespace {

struct TInstallPoint {
    const char* Name;
    std::function<bool()> Installed;
};

bool HasDesigner(const std::function<bool(const TDODesigner&)>& test) {
    for (int i = 0; i < DODesigners().Count(); ++i)
        if (test(*DODesigners().Designers(i))) return true;
    return false;
}

const TInstallPoint kPoints[] = {
    {"streaming classes",
     [] {
         for (const char* name :
              {"TMatrixPaperInfo", "TProfileInfo", "TLDObjects", "TLOTextMeishiV3", "TDOGroup"})
             if (!GetClass(QString::fromLatin1(name))) return false;
         return true;
     }},
    {"object creator and ghost designers",
     [] {
         return HasDesigner([](const TDODesigner& d) { return dynamic_cast<const TLOCreator*>(&d); }) &&
                HasDesigner(
                    [](const TDODesigner& d) { return dynamic_cast<const TDOCurveGhostDesigner*>(&d); });
     }},
    {"purpose validator", [] { return PurposeValidator() != nullptr; }},
    {"picture formats",
     [] { return !TGraphicRegistry::Instance().ClassForExtension(QStringLiteral("png")).isEmpty(); }},
    {"blend painter", [] { return BlendPainter() != nullptr; }},
    {"paint failure reporter", [] { return PaintFailureReporter() != nullptr; }},
    {"image size limit", [] { return ImageLimitSize() != kNoImageLimit; }},
    {"picture paster", [] { return TLOCreator::HasPicturePaster(); }},
    {"card read conversions", [] { return !InstalledCardObjectHooks().empty(); }},
    {"undo recording",
     [] {
         return TLOCreator::HasAddedObjectRecorder() &&
                dynamic_cast<TActionGhostList*>(&GhostList()) != nullptr;
     }},
    {"edit actions' macro expander", [] { return TStandardEditDSA::HasMacroExpander(); }},
    {"edit actions' error reporter", [] { return TDrawSiteActionBase::HasErrorReporter(); }},
};

// Names the points whose state is not the expected one on standard error;
// true when there are none.
bool AllAre(bool expected) {
    bool all = true;
    for (const TInstallPoint& point : kPoints) {
        if (point.Installed() == expected) continue;
        std::fprintf(stderr, "%s: %s\n", point.Name, expected ? "missing" : "installed too early");
        all = false;
    }
    return all;
}

TEST(StartupInstallPoints, BothProgramsStartUpInstallsEachPoint) {
    // A fresh process: the other tests of this binary install some of the points.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool ok = AllAre(false);
            // What vellum4 (main and its start-up module) and vellum4-batch both do, in order.
            RegisterStartupClasses();
            RegisterStartupDesigners();
            TAppFrame frame;
            LoadStartupMacros(frame);
            InstallStartupServices();
            ok = AllAre(true) && ok;
            std::fflush(stderr);
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace vellum
