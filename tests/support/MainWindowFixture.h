#pragma once
// The main window over a frame with fresh user folders and the small test
// catalogue, its file dialogs answered by a script.

#include "../appframe/FrameFixture.h"
#include "ScriptedDialogs.h"
#include "document/LabelData.h"
#include "paper/Papers.h"
#include "ui/shell/MainWindow.h"

#include <memory>

namespace vellum::test {

class MainWindowFixture : public FrameTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs after the frame is up and before the window is made.
    virtual void BeforeWindow() {}

    TLabelData& Document();

    TPapers Catalogue;
    TScriptedDialogs Dialogs;
    std::unique_ptr<TfrmMain> Window;
};

} // namespace vellum::test
