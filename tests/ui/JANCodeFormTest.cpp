/*
 * Tests the JAN bar code property dialog: its warning text and OK button as the code is typed, the
 * layout of the warning once it is shown, and the round trip of every value between a TLOJANCode
 * and the dialog's widgets. A fixture built on SiteTest then registers a creator and a designer
 * whose dialog callback types a code and returns a chosen answer. That way, creating an object
 * through DODesigners can be driven to acceptance or cancellation without a user.
 */
#include "ui/properties/JANCodeForm.h"

#include "../editing/SiteFixture.h"
#include "base/ClassRegistry.h"
#include "core/DOList.h"
#include "core/LOCreator.h"
#include "objects/LOJANCode.h"
#include "ui/properties/JANCodeDesigner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace vellum::test {
namespace {

// Looks a widget up by object name. EXPECT rather than ASSERT records the missing name and lets
// the test go on.
template <class W>
W* Child(const QWidget& form, const char* name) {
    W* w = form.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

TEST(JANCodeForm, WarnsAboutTheCheckDigitAndRefusesOtherLengths) {
    TfrmJANCode form;
    auto* code = Child<QLineEdit>(form, "edtJANCode");
    auto* ok = Child<QPushButton>(form, "btnOK");
    struct TCase {
        const char* Code;
        const char* Says; // part of the warning; empty: none
        bool Accepts;
    };
    // Codes of 8 or 13 digits are accepted even with a wrong check digit, which only draws a
    // warning; 12 digits or none disable OK. The expected digits follow the JAN weighting. For
    // 4901234567890 the first twelve digits weighted 1,3,1,... sum to 126, so the check digit is
    // 10 - 6 = 4. For 49123450 the first seven digits weighted 3,1,3,... sum to 54, which gives 6.
    for (const TCase& c :
         {TCase{"4901234567894", "", true}, TCase{"49123456", "", true},
          TCase{"4901234567890", "「4901234567890」の最後の桁（チェックデジット）は4のはず", true},
          TCase{"49123450", "チェックデジット）は6のはず", true},
          TCase{"490123456789", "「490123456789」は12桁です", false},
          TCase{"", "8桁または13桁の数字で入力", false}}) {
        code->setText(QString::fromLatin1(c.Code));
        // An empty Says means no warning is expected. contains("") always holds, so the next line
        // only tests non-empty texts.
        EXPECT_EQ(form.Warning().isEmpty(), *c.Says == 0) << c.Code;
        EXPECT_TRUE(form.Warning().contains(QString::fromUtf8(c.Says))) << form.Warning().toStdString();
        EXPECT_EQ(ok->isEnabled(), c.Accepts) << c.Code;
    }
    // Only digits are typed in.
    code->clear();
    // keyClicks types through the line edit's input handling, so the rejected 'a' never reaches
    // the text.
    QTest::keyClicks(code, QStringLiteral("49a12"));
    EXPECT_EQ(code->text(), QStringLiteral("4912"));
}

TEST(JANCodeForm, TheWholeCheckDigitWarningFitsTheShownDialog) {
    TfrmJANCode form;
    form.show();
    auto* code = Child<QLineEdit>(form, "edtJANCode");
    // Going from a valid code to an invalid one makes the warning appear while the dialog is
    // already shown. Processing events after each change lets the layout react before the sizes
    // are read.
    code->setText(QStringLiteral("4901234567894"));
    QCoreApplication::processEvents();
    code->setText(QStringLiteral("4901234567890"));
    QCoreApplication::processEvents();
    auto* warning = Child<QLabel>(form, "lblWarning");
    ASSERT_TRUE(warning->isVisible());
    // A label at least as tall as its wrapped text needs, and ending inside the form, shows the
    // whole warning.
    EXPECT_GE(warning->height(), warning->heightForWidth(warning->width()));
    EXPECT_LE(warning->geometry().bottom(), form.height());
}

TEST(JANCodeForm, LoadsAndStoresEveryValue) {
    TLOJANCode object;
    object.SetRect({120, 80, 420, 180});
    object.SetJANCode(QStringLiteral("49123456"));
    object.SetAngle(90);
    TfrmJANCode form;
    form.Load(object);
    EXPECT_EQ(Child<QLineEdit>(form, "edtJANCode")->text(), QStringLiteral("49123456"));
    EXPECT_TRUE(Child<QCheckBox>(form, "chkShowNumber")->isChecked());
    // The spin boxes show a tenth of the object's coordinates, so left 120 appears as 12.0.
    EXPECT_DOUBLE_EQ(Child<QDoubleSpinBox>(form, "spnLeft")->value(), 12.0);
    EXPECT_EQ(Child<QSpinBox>(form, "spnAngle")->value(), 90);
    EXPECT_EQ(Child<QComboBox>(form, "cmbFontName")->currentText(), object.Font().Name());

    Child<QLineEdit>(form, "edtJANCode")->setText(QStringLiteral("4901234567894"));
    Child<QCheckBox>(form, "chkShowNumber")->setChecked(false);
    Child<QCheckBox>(form, "chkShowFrame")->setChecked(true);
    Child<QSpinBox>(form, "spnFontSize")->setValue(12);
    Child<QDoubleSpinBox>(form, "spnLeft")->setValue(5.5);
    Child<QDoubleSpinBox>(form, "spnTop")->setValue(20);
    Child<QSpinBox>(form, "spnAngle")->setValue(270);
    form.Store(object);
    EXPECT_EQ(object.JANCode(), QStringLiteral("4901234567894"));
    EXPECT_FALSE(object.ShowNumber());
    EXPECT_TRUE(object.ShowFrame());
    EXPECT_EQ(object.Font().Size(), 12);
    // Values are stored back at ten times the spin values: left 5.5 and top 20 become 55 and 200.
    // The rect keeps its 300 by 100 size, giving {55, 200, 355, 300}.
    EXPECT_EQ(object.FrameRect(), (TRect{55, 200, 355, 300}));
    EXPECT_EQ(object.Angle(), 270);
}

// The creator opens the dialog for a new bar code: accepted, it is placed; cancelled, it is gone.
class NewJANCodeTest : public SiteTest {
protected:
    void SetUp() override {
        SiteTest::SetUp();
        RegisterClass(TLOJANCode::StaticClass());
        DODesigners().Register(Creator);
        DODesigners().Register(Designer);
        SetUpCard(Site);
    }
    void TearDown() override {
        // Designers are unregistered in the reverse order of registration, before the base fixture
        // tears down.
        DODesigners().Unregister(Designer.get());
        DODesigners().Unregister(Creator.get());
        SiteTest::TearDown();
    }
    bool Accept = true;
    std::shared_ptr<TLOCreator> Creator = std::make_shared<TLOCreator>();
    // The callback gets the dialog, types a valid code and returns Accept; the test switches
    // Accept to false to take the cancel path.
    std::shared_ptr<TJANCodeDesigner> Designer = std::make_shared<TJANCodeDesigner>([this](
                                                                                        TfrmJANCode& form) {
        form.findChild<QLineEdit*>(QStringLiteral("edtJANCode"))->setText(QStringLiteral("4901234567894"));
        return Accept;
    });
    TDrawSite Site;
};

TEST_F(NewJANCodeTest, AcceptedDialogPlacesTheCodeAndCancelDiscardsIt) {
    ASSERT_TRUE(DODesigners().CreateObject(&Site, QStringLiteral("TLOJANCode")));
    ASSERT_EQ(Site.ObjectCount(), 1);
    TDOList objects;
    Site.AllObjects(objects);
    auto* placed = dynamic_cast<TLOJANCode*>(objects.Items(0));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->JANCode(), QStringLiteral("4901234567894"));
    EXPECT_EQ(placed->Width(), 300);
    EXPECT_TRUE(placed->Selected());

    Accept = false;
    // With the dialog refused, CreateObject reports failure and the count stays at the one object
    // placed earlier.
    EXPECT_FALSE(DODesigners().CreateObject(&Site, QStringLiteral("TLOJANCode")));
    EXPECT_EQ(Site.ObjectCount(), 1);
    // Other kinds are not this designer's.
    bool cancelled = true;
    TTestShape shape;
    // EditObject returns false for an object that is not a TLOJANCode.
    EXPECT_FALSE(Designer->EditObject(&shape, cancelled));
}

} // namespace
} // namespace vellum::test
