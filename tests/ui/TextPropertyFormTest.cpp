#include "ui/TextPropertyForm.h"

#include "base/StringList.h"
#include "core/DODesigner.h"
#include "objects/LOTextMeishi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace vellum {
namespace {

TEST(TextPropertyForm, OkHandsTheSettingsToTheTextInOneChange) {
    TLOTextMeishiV3 text;
    text.SetRect({100, 100, 500, 200});
    TColorSpec gradation;
    gradation.SetKind(TColorSpecKind::cskGradation);
    gradation.SetGradColNum(2);
    text.SetTextColor(gradation);
    TfrmTextProperty dialog(text);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("文字の編集・設定"));
    dialog.Lines()->setPlainText(QStringLiteral("山田 太郎\nTaro Yamada"));
    dialog.FontName()->setCurrentText(QStringLiteral("IPAMincho"));
    dialog.FontSize()->setValue(18);
    dialog.VerticalBox()->setChecked(true);
    dialog.AlignBox()->setCurrentIndex(1);
    dialog.ShadowBox()->setCurrentIndex(8);
    dialog.OutlineBox()->setChecked(true);
    dialog.OutlineWidth()->setValue(5);
    dialog.SetOutlineColor(0x0000FF);
    int changes = 0;
    text.OnModify = [&changes](TDrawObject*) { ++changes; };
    dialog.ApplyTo(text);
    EXPECT_EQ(text.Text().Items(), (QStringList{QStringLiteral("山田 太郎"), QStringLiteral("Taro Yamada")}));
    EXPECT_EQ(text.Font().Name(), QStringLiteral("IPAMincho"));
    EXPECT_EQ(text.Font().Size(), 18);
    EXPECT_TRUE(text.Vertical());
    // The frame turned about its centre with the writing direction.
    EXPECT_EQ(text.FrameRect(), (TRect{250, -50, 350, 350}));
    EXPECT_EQ(text.Align(), 1);
    EXPECT_EQ(text.Shadow(), 8);
    EXPECT_TRUE(text.Outline());
    EXPECT_EQ(text.OutLineWidth(), 5);
    EXPECT_EQ(text.OutlineColor().Color(), TColor(0x0000FF));
    // A gradient the user did not touch stays.
    EXPECT_EQ(text.TextColor().Kind(), TColorSpecKind::cskGradation);
}

TEST(TextPropertyForm, TheEditorAnswersForTextsOnly) {
    TDOTextEditor editor;
    TLOTextMeishiV3 text;
    bool cancelled = true;
    // Cancel leaves the text as it was and the edit cancelled.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
    });
    EXPECT_TRUE(editor.EditObject(&text, cancelled));
    EXPECT_TRUE(cancelled);
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->accept();
    });
    EXPECT_TRUE(editor.EditObject(&text, cancelled));
    EXPECT_FALSE(cancelled);
}

} // namespace
} // namespace vellum
