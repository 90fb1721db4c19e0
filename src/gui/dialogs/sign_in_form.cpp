#include "dialogs/sign_in_form.h"

#include "common/message_box_service.h"
#include "common/qt_text.h"
#include "i18n/apply_language.h"
#include "i18n/localisation.h"
#include "i18n/message_entries.h"
#include "ui_sign_in_form.h"
#include "util/default_account.h"

#include <QKeyEvent>

namespace zeltra::gui {

TSignInForm::TSignInForm(QWidget* owner) : QDialog(owner), m_ui(std::make_unique<Ui::TSignInForm>()) {
    m_ui->setupUi(this);
    connect(m_ui->LoginBtn, &QPushButton::clicked, this, &TSignInForm::LoginBtnClick);

    const std::string language = CurrentLanguage().name;
    ApplyLanguageToForm(language, *this);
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
    setPrompt(Text(ItemStringEntry::SignInPrompt));
}

void TSignInForm::setPrompt(const std::string& text) {
    m_ui->Label3->setText(ToQString(text));
    m_ui->Label3->show();
}

void TSignInForm::hidePrompt() {
    m_ui->Label3->hide();
}

void TSignInForm::setServer(const std::string& text) {
    m_ui->ServerLabel->setText(DeviceText(text));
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
    if (m_ui->IDEdit->text().isEmpty()) {
        ShowMessageBox({this, ToQString(Text(MessageEntry::IdRequired)),
                        ToQString(Text(ItemStringEntry::Warning)), QMessageBox::Warning, QMessageBox::Ok});
        m_ui->IDEdit->setFocus();
        return;
    }
    accept();
}

void TSignInForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        LoginBtnClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace zeltra::gui
