// The sign-in dialog: a user name is required, the password is not, Enter confirms from anywhere, and the
// dialog speaks the current language.

#include "common/message_box_service.h"
#include "dialogs/sign_in_form.h"
#include "i18n/language_resources.h"
#include "i18n/localisation.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <vector>

using namespace zeltra;
using zeltra::gui::MessageBoxRequest;
using zeltra::gui::TSignInForm;

// Each slot runs with every message box recorded in m_boxes instead of shown, and with English
// loaded, so tests can compare warning texts without a modal box blocking them.
class SignInFormTest final : public QObject {
    Q_OBJECT

private slots:
    // Loaded once before any slot; useLanguage then only picks a language and loads its tables
    // from what is already there.
    void initTestCase() { QVERIFY(gui::LoadLanguagePacksFromResources()); }
    void init();
    void cleanup();

    void accountPrefillIsTheRememberedPairOnlyWhileKept_data();
    void accountPrefillIsTheRememberedPairOnlyWhileKept();
    void emptyIdIsRefusedWithABoxAndTheDialogStaysOpen();
    void anIdWithAnEmptyPasswordIsAccepted();
    void enterConfirmsFromEitherEditAndTheButton_data();
    void enterConfirmsFromEitherEditAndTheButton();
    void escapeClosesWithoutOk();
    void captionsFollowTheCurrentLanguage();
    void theDeviceShowsAsPlainDeviceTextAndSeveralAsTheirCount();
    void cancelClosesWithoutOkFromTheButtonAndItsEnter();

private:
    // A failing QVERIFY here returns only from this helper, so the calling test carries on; the
    // language is set before its tables are loaded by the same name.
    static void useLanguage(const char* name, int index);
    QWidget* control(TSignInForm& form, const QString& name) const { return form.findChild<QWidget*>(name); }

    // Every box requested since init, in request order; tests count it to prove a path showed no
    // box or exactly one.
    std::vector<MessageBoxRequest> m_boxes;
};

void SignInFormTest::useLanguage(const char* name, int index) {
    SetCurrentLanguage({name, index});
    QVERIFY(LoadMessageTables(name));
}

void SignInFormTest::init() {
    m_boxes.clear();
    // Answering Ok lets the code that asked for the box go on as if the user had confirmed it;
    // cleanup removes the interceptor again.
    gui::SetMessageBoxInterceptor([this](const MessageBoxRequest& request) {
        m_boxes.push_back(request);
        return QMessageBox::Ok;
    });
    // Each test starts in English whatever the previous one chose, since most expected texts are
    // English.
    useLanguage("English", kEnglishIndex);
}

void SignInFormTest::cleanup() {
    gui::SetMessageBoxInterceptor(nullptr);
    // Needed because two tests switch to French, one of them without loading its tables.
    useLanguage("English", kEnglishIndex);
}

// With kept, the edits show the pair handed to prefillAccount; without it they show the default
// account and that pair is ignored.
void SignInFormTest::accountPrefillIsTheRememberedPairOnlyWhileKept_data() {
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("kept: the remembered pair")
        << true << QStringLiteral("installer") << QStringLiteral("s3cr3t");
    QTest::newRow("not kept: the default account")
        << false << QStringLiteral("Admin") << QStringLiteral("8642");
}

void SignInFormTest::accountPrefillIsTheRememberedPairOnlyWhileKept() {
    QFETCH(bool, kept);
    QFETCH(QString, user);
    QFETCH(QString, password);
    TSignInForm form;
    // Hidden first so the check below proves prefillAccount shows the prompt again, with its text.
    form.hidePrompt();
    form.prefillAccount(kept, "installer", "s3cr3t");
    QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("IDEdit"))->text(), user);
    QCOMPARE(form.findChild<QLineEdit*>(QStringLiteral("PWEdit"))->text(), password);
    QCOMPARE(form.findChild<QCheckBox*>(QStringLiteral("RememberMeBox"))->isChecked(), kept);
    const QLabel& prompt = *form.findChild<QLabel*>(QStringLiteral("Label3"));
    // isHidden, not isVisible: the form is never shown, so isVisible would be false even with the
    // label's own flag cleared.
    QVERIFY(!prompt.isHidden());
    QCOMPARE(prompt.text(), QStringLiteral("Please Insert the ID/PW:"));
}

void SignInFormTest::emptyIdIsRefusedWithABoxAndTheDialogStaysOpen() {
    TSignInForm form;
    form.prefill("", "8642", false);
    form.show();
    // The result stays Rejected because nothing accepted the dialog; the one box is the click's
    // only effect.
    QTest::mouseClick(control(form, QStringLiteral("LoginBtn")), Qt::LeftButton);

    QCOMPARE(m_boxes.size(), std::size_t(1));
    QCOMPARE(m_boxes[0].text, QStringLiteral("ID is required."));
    QCOMPARE(m_boxes[0].caption, QStringLiteral("Warning"));
    QCOMPARE(m_boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
}

void SignInFormTest::anIdWithAnEmptyPasswordIsAccepted() {
    TSignInForm form;
    form.prefill("Admin", "8642", true);
    auto* id = form.findChild<QLineEdit*>(QStringLiteral("IDEdit"));
    auto* pw = form.findChild<QLineEdit*>(QStringLiteral("PWEdit"));
    QCOMPARE(pw->echoMode(), QLineEdit::Password);
    form.show();
    // Retyped in lower case so user() is shown to read the edit as it is at the click, not the
    // prefilled value.
    id->clear();
    QTest::keyClicks(id, QStringLiteral("admin"));
    // Clearing the password shows that an empty one passes the check an empty user name fails.
    pw->clear();
    QTest::mouseClick(control(form, QStringLiteral("LoginBtn")), Qt::LeftButton);

    QVERIFY(m_boxes.empty());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(!form.isVisible());
    QCOMPARE(form.user(), std::string("admin"));
    QCOMPARE(form.password(), std::string());
    // The flag comes from the third prefill argument, and the click leaves it set.
    QVERIFY(form.rememberMe());
}

// Five cases: each edit, the Login button and the check box with Return, and the password edit
// with keypad Enter.
void SignInFormTest::enterConfirmsFromEitherEditAndTheButton_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::newRow("ID edit, Return") << QStringLiteral("IDEdit") << int(Qt::Key_Return);
    QTest::newRow("password edit, Return") << QStringLiteral("PWEdit") << int(Qt::Key_Return);
    QTest::newRow("button, Return") << QStringLiteral("LoginBtn") << int(Qt::Key_Return);
    QTest::newRow("password edit, keypad Enter") << QStringLiteral("PWEdit") << int(Qt::Key_Enter);
    QTest::newRow("check box, Return") << QStringLiteral("RememberMeBox") << int(Qt::Key_Return);
}

void SignInFormTest::enterConfirmsFromEitherEditAndTheButton() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    {
        // Enter runs the same check as the button: no user name, no OK.
        TSignInForm form;
        form.show();
        // No prefill here, so the user name is empty and the key must raise the same warning box
        // as the button.
        QTest::keyClick(control(form, focus), Qt::Key(key));
        QCOMPARE(m_boxes.size(), std::size_t(1));
        QVERIFY(form.isVisible());
    }
    TSignInForm form;
    form.prefill("Admin", "", false);
    form.show();
    QTest::keyClick(control(form, focus), Qt::Key(key));
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // Still one box: the count includes the first form's warning, and the accepted second form
    // added none.
    QCOMPARE(m_boxes.size(), std::size_t(1));
}

void SignInFormTest::escapeClosesWithoutOk() {
    TSignInForm form;
    form.prefill("Admin", "8642", false);
    form.show();
    // Escape reaches the dialog from the focused edit and rejects it even with both fields filled.
    QTest::keyClick(control(form, QStringLiteral("PWEdit")), Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Rejected));
}

void SignInFormTest::captionsFollowTheCurrentLanguage() {
    // Built while the English tables loaded by init are current.
    QCOMPARE(TSignInForm().windowTitle(), QStringLiteral("Log in"));

    // The tables still show English: the dialog itself must load the current language's.
    SetCurrentLanguage({"French", kFrenchIndex});
    TSignInForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Connexion"));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Identifiant :  "));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("Mot de passe :  "));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("Label4"))->text(), QStringLiteral("Rester connecté  "));
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("LoginBtn"))->text(),
             QStringLiteral("Se connecter  "));
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("CancelBtn"))->text(), QStringLiteral("Annuler  "));

    form.show();
    // Calls the button's slot directly; with no user name the warning comes from the French tables
    // the dialog loaded itself.
    form.LoginBtnClick();
    QCOMPARE(m_boxes.size(), std::size_t(1));
    QCOMPARE(m_boxes[0].text, QStringLiteral("L'identifiant est obligatoire."));
    QCOMPARE(m_boxes[0].caption, QStringLiteral("Avertissement"));
}

void SignInFormTest::theDeviceShowsAsPlainDeviceTextAndSeveralAsTheirCount() {
    // A device chooses its own texts: markup stays as typed, a control character shows as a mark.
    TSignInForm form;
    // The newline shows as U+FFFD and the img tag stays literal because the label is plain text;
    // two spaces separate name and address.
    form.setDevice("<img src=x>MP\n", "10.77.1.5");
    const QLabel& server = *form.findChild<QLabel*>(QStringLiteral("ServerLabel"));
    QCOMPARE(server.textFormat(), Qt::PlainText);
    QCOMPARE(server.text(), QStringLiteral("<img src=x>MP\uFFFD  10.77.1.5"));
    // A count replaces the name and address text altogether.
    form.setDeviceCount(3);
    QCOMPARE(server.text(), QStringLiteral("3 devices"));

    // Tables reloaded for French so the count's word comes out in French.
    useLanguage("French", kFrenchIndex);
    TSignInForm french;
    french.setDeviceCount(12);
    QCOMPARE(french.findChild<QLabel*>(QStringLiteral("ServerLabel"))->text(),
             QStringLiteral("12 appareils"));
}

void SignInFormTest::cancelClosesWithoutOkFromTheButtonAndItsEnter() {
    // The first pass clicks Cancel; the second gives it focus and presses Return.
    for (const bool byEnter : {false, true}) {
        TSignInForm form;
        form.prefill("Admin", "8642", false);
        form.show();
        QWidget* cancel = control(form, QStringLiteral("CancelBtn"));
        QVERIFY(cancel != nullptr);
        if (byEnter) {
            // Return while Cancel has focus must reject, unlike Return on the check box, which
            // confirms.
            cancel->setFocus();
            QTest::keyClick(cancel, Qt::Key_Return);
        } else {
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
    }
    // Neither pass showed a box, so Cancel never runs the user name check.
    QVERIFY(m_boxes.empty());
}

QTEST_MAIN(SignInFormTest)
#include "sign_in_form_test.moc"
