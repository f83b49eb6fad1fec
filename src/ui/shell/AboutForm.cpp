/*
 * Builds the about box: a raised panel holding the application icon, the expanded program name and
 * version, and an OK button that accepts. The same dialog also serves as a splash. StartSplash
 * hides OK, removes the frame and margins, centres the window, shows it without a modal loop and
 * starts a single-shot timer that closes it; a mouse press closes it sooner. ShowSplash creates
 * the form on the heap with delete-on-close, so closing by timer or by click also frees it.
 */
#include "ui/shell/AboutForm.h"

#include "appframe/AppFrame.h"
#include "base/Exceptions.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace vellum {
namespace {

QString ExpandText(const QString& text) {
    try {
        // Expands macros such as $(AppName). A string that cannot be expanded is shown as written,
        // so the exception never leaves the constructor.
        return Expand(text);
    } catch (const EMacroString&) {
        return text;
    }
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("バージョン情報"));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlAbout"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAutoFillBackground(true);
    QPalette colours = panel->palette();
    // Filling the panel with the palette's Base colour sets it apart from the Window colour of the
    // dialog around it.
    colours.setColor(QPalette::Window, colours.color(QPalette::Base));
    panel->setPalette(colours);

    auto* name = new QLabel(ExpandText(QStringLiteral("$(AppName)")), panel);
    name->setObjectName(QStringLiteral("lblAppName"));
    QFont big = name->font();
    // The name is shown in a bold font 2.2 times the label's size, so a 9 pt font becomes 19.8 pt.
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    name->setFont(big);
    auto* version = new QLabel(ExpandText(QStringLiteral("バージョン $(LongVer)")), panel);
    version->setObjectName(QStringLiteral("lblVersion"));

    auto* line = new QFrame(panel);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(line);
    text->addWidget(version);
    text->addStretch();
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(24, 20, 40, 20);
    row->setSpacing(18);
    const QIcon icon = QApplication::windowIcon();
    // Without an application window icon no picture label is added, and the text column fills the
    // whole row.
    if (!icon.isNull()) {
        auto* picture = new QLabel(panel);
        picture->setObjectName(QStringLiteral("imgIcon"));
        picture->setPixmap(icon.pixmap(48, 48));
        picture->setAlignment(Qt::AlignTop);
        row->addWidget(picture);
    }
    row->addLayout(text, 1);

    FOK = new QPushButton(QStringLiteral("OK"), this);
    FOK->setObjectName(QStringLiteral("btnOK"));
    FOK->setDefault(true);
    connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOK);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    // Single-shot and parented to the dialog: it fires at most once per start and is destroyed
    // with the form. Only StartSplash starts it.
    FTimer = new QTimer(this);
    FTimer->setSingleShot(true);
    connect(FTimer, &QTimer::timeout, this, [this] { close(); });
}

void TfrmAbout::Execute(QWidget* parent) {
    TfrmAbout form(parent);
    form.exec();
}

TfrmAbout* TfrmAbout::ShowSplash(QWidget* parent, int msec) {
    auto* form = new TfrmAbout(parent);
    // The dialog deletes itself once closed, so the caller must not use the returned pointer after
    // the splash has gone.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->StartSplash(msec);
    return form;
}

void TfrmAbout::StartSplash(int msec) {
    FSplash = true;
    FOK->hide();
    layout()->setContentsMargins(0, 0, 0, 0);
    // Changing window flags hides the widget. That is why show() comes later, and adjustSize then
    // fits the window to its contents with OK hidden.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    adjustSize();
    // Centres on the parent's screen when there is a parent, otherwise on the primary screen. With
    // no screen at all the window stays where Qt places it.
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = rect();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    // The timer starts only after show(), so msec counts from when the splash becomes visible.
    FTimer->start(msec);
}

void TfrmAbout::mousePressEvent(QMouseEvent* event) {
    // In splash mode any click closes the window and skips the base handler. The normal about box
    // passes clicks on.
    if (FSplash) {
        close();
        return;
    }
    QDialog::mousePressEvent(event);
}

} // namespace vellum
