#pragma once

// TSignInForm: asks for the user name and password of the commands that need them. Callers prefill it,
// set or hide the prompt, show it modally, and read the credentials when it was accepted; the
// "Keep me Signed-In" box is theirs to read whatever the result.

#include <QDialog>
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
    // The device the credentials are for (ServerLabel), when there is one: its address or name, shown
    // as device text (plain, control characters marked).
    void setServer(const std::string& text);

    std::string user() const;
    std::string password() const;
    bool rememberMe() const;

    // Confirms: refused with "ID is required." while the user name is empty (the dialog stays open);
    // an empty password is accepted.
    void LoginBtnClick();

protected:
    // Enter anywhere in the dialog (either edit box, the button) confirms as LoginBtnClick does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::TSignInForm> m_ui;
};

} // namespace zeltra::gui
