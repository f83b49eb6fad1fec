/*
 * Checks TfrmMessage and the paths that reach it. Each of the three buttons ends the modal loop
 * with its own result, and rejecting the dialog ends it with the cancel button's result. An
 * exception thrown from an event handler is caught by TApplication and reported through the frame,
 * and the icon follows from the button set passed in.
 */
#include "../appframe/FrameFixture.h"

#include "appframe/Inform.h"
#include "appgui/Application.h"
#include "appgui/MessageForm.h"
#include "base/Exceptions.h"

#include <QPushButton>
#include <QTimer>

using namespace vellum;
using vellum::test::FrameTest;

TEST_F(FrameTest, MessageFormShowsJapaneseButtonsAndAnswersWithTheirResults) {
    struct Case {
        const char* click;
        int expected;
    } cases[] = {{"はい(&Y)", mrYes}, {"いいえ(&N)", mrNo}, {"キャンセル", mrCancel}};
    for (const auto& c : cases) {
        TfrmMessage form(QStringLiteral("保存しますか？"), mbYes | mbNo | mbCancel, mbYes, mbCancel);
        QList<QPushButton*> buttons = form.findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 3);
        QPushButton* target = nullptr;
        for (QPushButton* b : buttons)
            if (b->text() == QString::fromUtf8(c.click)) target = b;
        ASSERT_NE(target, nullptr) << c.click;
        QTimer::singleShot(0, target, &QPushButton::click);
        EXPECT_EQ(form.exec(), c.expected) << c.click;
    }
    // With only Yes and No, and No as the cancel button, rejecting the dialog must give mrNo.
    TfrmMessage form(QStringLiteral("x"), mbYes | mbNo, mbYes, mbNo);
    QTimer::singleShot(0, &form, &QDialog::reject); // Escape or the close box
    EXPECT_EQ(form.exec(), mrNo);
}

namespace {
class TThrowingObject : public QObject {
public:
    bool event(QEvent* e) override {
        // Throws from inside event delivery, so the exception has to pass back through the
        // application's event dispatch.
        if (e->type() == QEvent::User) throw Exception(QStringLiteral("壊れた"));
        return QObject::event(e);
    }
};
} // namespace

TEST_F(FrameTest, ExceptionsEscapingAnEventReachTheFramesReport) {
    // The test program runs on the program's own application class.
    ASSERT_NE(dynamic_cast<TApplication*>(QCoreApplication::instance()), nullptr);
    TThrowingObject target;
    QEvent event(QEvent::User);
    // sendEvent returns false and the exception never reaches the test; exactly one report is
    // shown, with the generic text and the exception's message after a line break.
    EXPECT_FALSE(QCoreApplication::sendEvent(&target, &event));
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Text, QStringLiteral("予期しないエラーが発生しました\r\n壊れた"));
}

TEST_F(FrameTest, ASuccessReportShowsTheInformationIcon) {
    QStyle::StandardPixmap shown{};
    FFrame->OnMessageBox = [&shown](const QString&, TMsgDlgButtons buttons, TMsgDlgBtn, TMsgDlgBtn) {
        // Records the icon the form would pick for the buttons that Inform and ShowMessage pass,
        // so no window is opened.
        shown = TfrmMessage::IconOf(buttons);
        return int(mrOk);
    };
    Inform(*FFrame, QStringLiteral("キャッシュの内容をクリアしました"));
    EXPECT_EQ(shown, QStyle::SP_MessageBoxInformation);
    FFrame->ShowMessage(QStringLiteral("失敗しました"));
    EXPECT_EQ(shown, QStyle::SP_MessageBoxCritical);
}
