/*
 * Builds the sign-in dialog. The constructor wires the buttons, applies the current language and
 * reloads the message tables. The prefill and label setters write straight into the widgets, and
 * the getters read them back as they stand when called.
 */
#include "dialogs/sign_in_form.h"

#include "common/message_box_service.h"
#include "common/qt_text.h"
#include "i18n/apply_language.h"
#include "i18n/localisation.h"
#include "i18n/message_entries.h"
#include "i18n/placeholder_text.h"
#include "ui_sign_in_form.h"
#include "util/default_account.h"

#include <string>

namespace zeltra::gui {

TSignInForm::TSignInForm(QWidget* owner) : QDialog(owner), m_ui(std::make_unique<Ui::TSignInForm>()) {
    m_ui->setupUi(this);
    connect(m_ui->LoginBtn, &QPushButton::clicked, this, &TSignInForm::LoginBtnClick);
    // Cancel rejects at once, without any check.
    connect(m_ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    const std::string language = CurrentLanguage().name;
    ApplyLanguageToForm(language, *this);
    // Reloaded so that Text lookups made for this dialog, such as the warning and the prompt, come
    // in the current language.
    LoadMessageTables(language);
}

TSignInForm::~TSignInForm() = default;

void TSignInForm::prefill(const std::string& user, const std::string& password, bool rememberMe) {
    m_ui->IDEdit->setText(ToQString(user));
    m_ui->PWEdit->setText(ToQString(password));
    m_ui->RememberMeBox->setChecked(rememberMe);
}

void TSignInForm::prefillAccount(bool rememberMe, const std::string& rememberedId,
                                 const std::string& rememberedPw) {
    if (rememberMe)
        prefill(rememberedId, rememberedPw, true);
    else
        prefill(kDefaultUser, kDefaultPassword, false);
    // The prompt is always set and shown here; callers that want it gone call hidePrompt
    // afterwards.
    setPrompt(Text(ItemStringEntry::SignInPrompt));
}

void TSignInForm::setPrompt(const std::string& text) {
    m_ui->Label3->setText(ToQString(text));
    m_ui->Label3->show();
}

void TSignInForm::hidePrompt() {
    m_ui->Label3->hide();
}

void TSignInForm::setDevice(const std::string& model, const std::string& ip) {
    m_ui->ServerLabel->setText(
        model.empty() ? DeviceText(ip) : QStringLiteral("%1  %2").arg(DeviceText(model), DeviceText(ip)));
}

void TSignInForm::setDeviceCount(std::size_t count) {
    // The count fills the placeholder of the DeviceCount text.
    m_ui->ServerLabel->setText(
        ToQString(FilledText(Text(ItemStringEntry::DeviceCount), {.d = {std::to_string(count)}})));
}

std::string TSignInForm::user() const {
    return ToBytes(m_ui->IDEdit->text());
}

std::string TSignInForm::password() const {
    return ToBytes(m_ui->PWEdit->text());
}

bool TSignInForm::rememberMe() const {
    return m_ui->RememberMeBox->isChecked();
}

void TSignInForm::LoginBtnClick() {
    // Only emptiness is tested, so a name made only of spaces passes.
    if (m_ui->IDEdit->text().isEmpty()) {
        ShowMessageBox({this, ToQString(Text(MessageEntry::IdRequired)),
                        ToQString(Text(ItemStringEntry::Warning)), QMessageBox::Warning, QMessageBox::Ok});
        // The dialog stays open with the focus back in the name field, ready for another try.
        m_ui->IDEdit->setFocus();
        return;
    }
    accept();
}

} // namespace zeltra::gui
