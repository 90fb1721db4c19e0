#pragma once

// TSignInForm: asks for the user name and password of the commands that need them. Callers prefill it,
// name the device or devices it is for, set or hide the prompt, show it modally, and read the credentials
// and the "Keep me Signed-In" box only when it was accepted: Cancel (or Esc) means the command does not
// run and nothing of the dialog is kept. Enter is "Log in", or the button that has the focus.

#include <QDialog>
#include <cstddef>
#include <memory>
#include <string>

namespace Ui {
class TSignInForm;
}

namespace zeltra::gui {

class TSignInForm final : public QDialog {
    Q_OBJECT

public:
    // Shows the current language (section "SignInForm") and reloads the message tables.
    explicit TSignInForm(QWidget* owner = nullptr);
    ~TSignInForm() override;

    void prefill(const std::string& user, const std::string& password, bool rememberMe);
    // What every caller shows first: the remembered pair with "Keep me Signed-In" ticked while it is on,
    // else the default account with the box clear; then the prompt "Please Insert the ID/PW:".
    void prefillAccount(bool rememberMe, const std::string& rememberedId, const std::string& rememberedPw);
    // The prompt line (Label3).
    void setPrompt(const std::string& text);
    void hidePrompt();
    // What the credentials are for (ServerLabel): one device, as its model and address in device text
    // (plain, control characters marked), or how many devices ("3 devices").
    void setDevice(const std::string& model, const std::string& ip);
    void setDeviceCount(std::size_t count);

    std::string user() const;
    std::string password() const;
    bool rememberMe() const;

    // Confirms: refused with "ID is required." while the user name is empty (the dialog stays open);
    // an empty password is accepted.
    void LoginBtnClick();

private:
    std::unique_ptr<Ui::TSignInForm> m_ui;
};

} // namespace zeltra::gui
