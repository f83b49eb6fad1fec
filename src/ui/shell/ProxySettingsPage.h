#pragma once
// The "インターネット設定" page of the environment dialog: a direct
// connection or a proxy with its address, port and account. The password is
// stored scrambled. With no address and port stored, the desktop's proxy is
// proposed, and a proposal left untouched under "no proxy" is not stored.

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace vellum {

class TAppFrame;
struct TProxyAddress;

class TProxySettingsPage : public QWidget {
public:
    using TDetect = std::function<std::optional<TProxyAddress>()>;
    // detect proposes the desktop's proxy; DetectSystemProxy when empty.
    explicit TProxySettingsPage(TDetect detect = {}, QWidget* parent = nullptr);

    void Read(TAppFrame& frame);
    void Write(TAppFrame& frame) const;

private:
    void UpdateControls();

    TDetect FDetect;
    QRadioButton* FNoProxy = nullptr;
    QRadioButton* FUseProxy = nullptr;
    QLineEdit* FAddress = nullptr;
    QLineEdit* FPort = nullptr;
    QCheckBox* FUseAccount = nullptr;
    QLineEdit* FAccount = nullptr;
    QLineEdit* FPassword = nullptr;
    bool FProposed = false;
    QString FProposedAddress;
    QString FProposedPort;
};

} // namespace vellum
