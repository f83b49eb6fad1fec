/*
 * A QDialog that shows a plain-text message with an icon and one button for each requested flag;
 * Execute shows it modally over the active window. Each button ends the dialog with ModalResultOf
 * its flag. Escape or closing the window ends it with the cancel button's result.
 * InstallMessageForm makes Execute the frame's OnMessageBox handler.
 */
#include "appgui/MessageForm.h"

#include "appframe/Inform.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>

namespace vellum {

QString TfrmMessage::ButtonCaption(TMsgDlgBtn button) {
    switch (button) {
    case mbYes:
        return QStringLiteral("はい(&Y)");
    case mbNo:
        return QStringLiteral("いいえ(&N)");
    case mbOK:
        return QStringLiteral("OK");
    case mbCancel:
        return QStringLiteral("キャンセル");
    case mbAbort:
        return QStringLiteral("中止(&A)");
    case mbRetry:
        return QStringLiteral("再試行(&R)");
    case mbIgnore:
        return QStringLiteral("無視(&I)");
    }
    // Reached only for a value outside the listed buttons, which then gets an empty caption.
    return QString();
}

QStyle::StandardPixmap TfrmMessage::IconOf(TMsgDlgButtons buttons) {
    // A box with a choice asks; a box with OK alone reports what went wrong, unless it reports
    // work done.
    if (buttons != TMsgDlgButtons(mbOK)) return QStyle::SP_MessageBoxQuestion;
    // Informing is true while Inform shows its report, so that box gets the information icon.
    return Informing() ? QStyle::SP_MessageBoxInformation : QStyle::SP_MessageBoxCritical;
}

TfrmMessage::TfrmMessage(const QString& text, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton,
                         TMsgDlgBtn cancelButton, QWidget* parent)
    : QDialog(parent), FCancelResult(ModalResultOf(cancelButton)) {
    setObjectName(QStringLiteral("frmMessage"));
    setWindowTitle(Expand(QStringLiteral("$(AppName:inessential)")));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(IconOf(buttons)).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    row->addWidget(icon);
    // CRLF becomes LF. Plain-text format shows markup and '&' in file names as written.
    auto* label = new QLabel(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
    label->setObjectName(QStringLiteral("lblMessage"));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(label, 1);
    layout->addLayout(row);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    // Buttons always appear in this order, whatever the flags. A defaultButton that is not among
    // the flags leaves no button as the default.
    for (TMsgDlgBtn b : {mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore}) {
        if (!(buttons & b)) continue;
        auto* pb = new QPushButton(ButtonCaption(b), this);
        const int result = ModalResultOf(b);
        connect(pb, &QPushButton::clicked, this, [this, result] { done(result); });
        if (b == defaultButton) {
            pb->setDefault(true);
            pb->setFocus();
        }
        bar->addWidget(pb);
    }
    layout->addLayout(bar);
    setSizeGripEnabled(false);
}

// Escape and closing the window return the cancel result, even when that button is not shown.
void TfrmMessage::reject() { done(FCancelResult); }

int TfrmMessage::Execute(const QString& text, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton,
                         TMsgDlgBtn cancelButton) {
    // The form lives on the stack and is destroyed as soon as exec returns its result.
    TfrmMessage form(text, buttons, defaultButton, cancelButton, QApplication::activeWindow());
    return form.exec();
}

void InstallMessageForm(TAppFrame& frame) { frame.OnMessageBox = &TfrmMessage::Execute; }

} // namespace vellum
