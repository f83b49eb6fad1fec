/*
 * Builds the proxy page of the settings and moves its values between the page and the app frame's
 * settings. The constructor lays out the two radio buttons, the address and port fields and the
 * account fields, and connects the two toggles to UpdateControls so the dependent fields follow
 * them. Read fills the fields from the frame. When no address and port are stored, it proposes the
 * detected proxy and remembers that proposal. Write compares the fields against the proposal to
 * decide whether to store the address and port, so Read must run before Write.
 */
#include "ui/shell/ProxySettingsPage.h"

#include "appframe/AppFrame.h"
#include "update/HTTPDownload.h"
#include "update/UpdaterInfo.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vellum {
namespace {

// These are the setting keys shared by Read and Write, so each value is read back under the key it
// was written with.
const QString kProxyUse = QStringLiteral("ProxyUse");
const QString kProxyAddress = QStringLiteral("ProxyAddress");
const QString kProxyPort = QStringLiteral("ProxyPort");
const QString kProxyUseAccount = QStringLiteral("ProxyUseAccount");
const QString kProxyAccount = QStringLiteral("ProxyAccount");
const QString kProxyPassword = QStringLiteral("ProxyPassword");

// Names a widget and returns it, so that creating and naming fit in one expression; the object
// names are what findChild matches against.
template <class W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TProxySettingsPage::TProxySettingsPage(TDetect detect, QWidget* parent)
    : QWidget(parent), FDetect(detect ? std::move(detect) : TDetect(&DetectSystemProxy)) {
    setObjectName(QStringLiteral("tsInternet"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("プロキシ"), this);
    auto* boxLayout = new QVBoxLayout(box);
    FNoProxy = Named(new QRadioButton(QStringLiteral("プロキシ サーバーを使用しない(&P)"), box), "rbNoProxy");
    FUseProxy = Named(new QRadioButton(QStringLiteral("プロキシ サーバーを使用する(&X)"), box), "rbUseProxy");
    boxLayout->addWidget(FNoProxy);
    boxLayout->addWidget(FUseProxy);

    auto* form = new QFormLayout;
    form->setContentsMargins(20, 0, 0, 0);
    FAddress = Named(new QLineEdit(box), "edtProxyAddress");
    FAddress->setMinimumWidth(240);
    FPort = Named(new QLineEdit(box), "edtProxyPort");
    // The port field is as wide as seven zeros in its own font, which is room for any five-digit
    // port with margin.
    FPort->setFixedWidth(FPort->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(FAddress, 1);
    auto* portLabel = new QLabel(QStringLiteral("ポート(&O)"), box);
    portLabel->setBuddy(FPort);
    addressRow->addWidget(portLabel);
    addressRow->addWidget(FPort);
    auto* addressLabel = new QLabel(QStringLiteral("プロキシのアドレス(&A)"), box);
    addressLabel->setBuddy(FAddress);
    form->addRow(addressLabel, addressRow);
    boxLayout->addLayout(form);

    FUseAccount = Named(new QCheckBox(QStringLiteral("アカウント名とパスワードを使用する(&U)"), box),
                        "cbProxyUseAccount");
    auto* accountIndent = new QVBoxLayout;
    accountIndent->setContentsMargins(20, 0, 0, 0);
    accountIndent->addWidget(FUseAccount);
    auto* accountForm = new QFormLayout;
    accountForm->setContentsMargins(20, 0, 0, 0);
    FAccount = Named(new QLineEdit(box), "edtProxyAccount");
    FPassword = Named(new QLineEdit(box), "edtProxyPassword");
    FPassword->setEchoMode(QLineEdit::Password);
    auto* accountLabel = new QLabel(QStringLiteral("アカウント名(&C)"), box);
    accountLabel->setBuddy(FAccount);
    auto* passwordLabel = new QLabel(QStringLiteral("パスワード(&S)"), box);
    passwordLabel->setBuddy(FPassword);
    accountForm->addRow(accountLabel, FAccount);
    accountForm->addRow(passwordLabel, FPassword);
    accountIndent->addLayout(accountForm);
    boxLayout->addLayout(accountIndent);
    layout->addWidget(box);
    layout->addStretch();

    // FNoProxy and FUseProxy are exclusive radio buttons in the same box, so toggling either one
    // toggles FUseProxy and this single connection covers both.
    connect(FUseProxy, &QRadioButton::toggled, this, [this] { UpdateControls(); });
    connect(FUseAccount, &QCheckBox::toggled, this, [this] { UpdateControls(); });
}

void TProxySettingsPage::UpdateControls() {
    const bool proxy = FUseProxy->isChecked();
    // The account fields need both the proxy and the checkbox. With the proxy off and the box
    // still checked, account and password are disabled, and the checkbox keeps its state for
    // later.
    const bool account = proxy && FUseAccount->isChecked();
    for (QWidget* w :
         {static_cast<QWidget*>(FAddress), static_cast<QWidget*>(FPort), static_cast<QWidget*>(FUseAccount)})
        w->setEnabled(proxy);
    FAccount->setEnabled(account);
    FPassword->setEnabled(account);
    // Each label that has a buddy takes the buddy's enabled state, so the port label greys out
    // with the port field; labels without a buddy are left as they are.
    for (QLabel* label : findChildren<QLabel*>())
        if (QWidget* buddy = label->buddy()) label->setEnabled(buddy->isEnabled());
}

void TProxySettingsPage::Read(TAppFrame& frame) {
    (frame.ReadBool(kProxyUse, true) ? FNoProxy : FUseProxy)->setChecked(true);
    FAddress->setText(frame.ReadString(kProxyAddress, QString()));
    FPort->setText(frame.ReadString(kProxyPort, QString()));
    FUseAccount->setChecked(frame.ReadBool(kProxyUseAccount, false));
    FAccount->setText(frame.ReadString(kProxyAccount, QString()));
    // The stored password goes through ScrambleText, the same function Write applies before
    // storing it.
    FPassword->setText(ScrambleText(frame.ReadString(kProxyPassword, QString())));
    FProposed = false;
    // The detected proxy is filled in only when both address and port come back empty. FProposed
    // and the proposed texts record exactly what was put in. If detection gives nothing, the
    // fields stay empty and FProposed stays false.
    if (FAddress->text().isEmpty() && FPort->text().isEmpty() && FDetect) {
        if (const std::optional<TProxyAddress> proposal = FDetect()) {
            FProposed = true;
            FProposedAddress = proposal->Host;
            FProposedPort = QString::number(proposal->Port);
            FAddress->setText(FProposedAddress);
            FPort->setText(FProposedPort);
        }
    }
    // Called directly because setChecked(true) on a button that is already checked emits no
    // toggled signal, which would leave stale enabled states.
    UpdateControls();
}

void TProxySettingsPage::Write(TAppFrame& frame) const {
    frame.WriteBool(kProxyUse, FNoProxy->isChecked());
    // The proposal counts as untouched when no proxy is chosen and both fields still hold the
    // proposed text. In that case address and port are not written, the stored values stay empty,
    // and the next Read proposes again. A detected host on port 8080 left under no proxy stores
    // nothing. Choosing to use the proxy, or editing the port to 3128, stores both fields.
    const bool untouchedProposal = FProposed && FNoProxy->isChecked() &&
                                   FAddress->text() == FProposedAddress && FPort->text() == FProposedPort;
    if (!untouchedProposal) {
        // Trimmed, so blanks typed around the address or port are not stored.
        frame.WriteString(kProxyAddress, FAddress->text().trimmed());
        frame.WriteString(kProxyPort, FPort->text().trimmed());
    }
    frame.WriteBool(kProxyUseAccount, FUseAccount->isChecked());
    frame.WriteString(kProxyAccount, FAccount->text());
    frame.WriteString(kProxyPassword, ScrambleText(FPassword->text()));
}

} // namespace vellum
