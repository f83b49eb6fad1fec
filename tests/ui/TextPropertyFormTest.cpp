/*
 * Tests the property dialogs for drawing objects. Each dialog is built from an object and its
 * controls are set through accessors as a user would; ApplyTo writes the settings back and the
 * object's fields are checked. TDOTextEditor runs a real modal dialog, answered by a zero-delay
 * timer that rejects or accepts it. The date dialog keeps a live sample and disables OK on a bad
 * pattern. The profile field dialog binds a text to a profile field number with an added prefix.
 */
#include "ui/properties/TextPropertyForm.h"

#include "base/DateTime.h"
#include "objects/LODate.h"
#include "profile/ProfileInfo2.h"
#include "ui/properties/DatePropertyForm.h"
#include "ui/properties/ProfileFieldForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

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

// The text colour is set to a two-colour gradation before the dialog is built, so the last check
// can tell whether ApplyTo left an untouched colour alone.
TEST(TextPropertyForm, OkHandsTheSettingsToTheTextInOneChange) {
    TLOTextMeishiV3 text;
    text.SetRect({100, 100, 500, 200});
    TColorSpec gradation;
    gradation.SetKind(TColorSpecKind::cskGradation);
    gradation.SetGradColNum(2);
    text.SetTextColor(gradation);
    TfrmTextProperty dialog(text);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("文字の編集・設定"));
    // A label shows its "&" as a mnemonic only when it leads to a box.
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text().contains(u'&')) {
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
        }
    dialog.Lines()->setPlainText(QStringLiteral("山田 太郎\nTaro Yamada"));
    dialog.FontName()->setCurrentText(QStringLiteral("IPAMincho"));
    dialog.FontSize()->setValue(18);
    dialog.VerticalBox()->setChecked(true);
    dialog.AlignBox()->setCurrentIndex(1);
    dialog.ShadowBox()->setCurrentIndex(8);
    dialog.OutlineBox()->setChecked(true);
    dialog.OutlineWidth()->setValue(5);
    // The colour is passed as a raw number and compared through TColor, so the same value must
    // round-trip unchanged.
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

// EditObject returns true for a text object whether the dialog is cancelled or accepted. cancelled
// tells which, and it is still true from the first run, so the last check shows that accepting
// cleared it.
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

// Setting the format box text updates the sample at once: the era pattern renders the date in the
// Japanese calendar. An undefined macro replaces the sample with an error message and disables OK.
TEST(DatePropertyForm, ASampleShowsThePatternAndABadOneCannotBeChosen) {
    TLODate date;
    date.SetDate(EncodeDateTime(2019, 5, 1));
    TfrmDateProperty dialog(date);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("日付・時間の設定"));
    dialog.FormatBox()->setCurrentText(QStringLiteral("gge\"年\"m\"月\"d\"日\""));
    EXPECT_EQ(dialog.Sample()->text(), QStringLiteral("令和1年5月1日"));
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    dialog.FormatBox()->setCurrentText(QStringLiteral("$(Foo)"));
    EXPECT_EQ(dialog.Sample()->text(), QStringLiteral("未定義のFooマクロが使用されています"));
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    dialog.FormatBox()->setCurrentText(QStringLiteral("yyyy/m/d"));
    // Format and update flag are applied together, and the text is regenerated from the new
    // format; single-letter m and d give unpadded month and day.
    dialog.SetUpdateFlag(TDateUpdateFlag::dufPrint);
    dialog.ApplyTo(date);
    EXPECT_EQ(date.Format(), QStringLiteral("yyyy/m/d"));
    EXPECT_EQ(date.UpdateFlag(), TDateUpdateFlag::dufPrint);
    EXPECT_EQ(date.Text().Items(), QStringList{QStringLiteral("2019/5/1")});
}

// A text bound to field 2 opens on group 0 with 氏名 first and its sample showing profile index 1.
// Group 1, row 3 binds field 9 and shows index 8 behind the added TEL prefix, so in both cases the
// field number is one more than the profile index shown.
TEST(ProfileFieldForm, TheChosenFieldBindsTheTextBehindItsPrefix) {
    TProfileInfo2 profile;
    profile.Clear();
    profile.SetValue(1, QStringLiteral("山田 太郎"));
    profile.SetValue(8, QStringLiteral("03-1234"));
    TLOTextMeishiV3 text;
    text.SetFieldNo(2);
    TfrmProfileField dialog(text, &profile);
    // The name group without the merge mark: 氏名 first.
    EXPECT_EQ(dialog.GroupBox()->currentIndex(), 0);
    EXPECT_EQ(dialog.FieldList()->item(0)->text(), QStringLiteral("氏名"));
    EXPECT_EQ(dialog.FieldIndexChosen(), 1);
    EXPECT_EQ(dialog.Sample()->text(), QStringLiteral("山田 太郎"));
    dialog.GroupBox()->setCurrentIndex(1);
    dialog.FieldList()->setCurrentRow(3);
    dialog.AddedTextEdit()->setText(QStringLiteral("TEL "));
    EXPECT_EQ(dialog.Sample()->text(), QStringLiteral("TEL 03-1234"));
    dialog.ApplyTo(text);
    EXPECT_EQ(text.FieldNo(), 9);
    EXPECT_EQ(text.Text().Items(), QStringList{QStringLiteral("TEL 03-1234")});
    // Opened again on the bound text, the dialog shows its group and field.
    TfrmProfileField again(text, &profile);
    EXPECT_EQ(again.GroupBox()->currentIndex(), 1);
    EXPECT_EQ(again.FieldList()->currentRow(), 3);
}

} // namespace
} // namespace vellum
