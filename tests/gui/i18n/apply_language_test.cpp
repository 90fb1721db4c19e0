// Applying a pack section to real widgets: the Qt classes map onto the pack's kinds, captions get their
// two spaces, lists keep their selection without firing their handlers, layouts keep their places.

#include "i18n/apply_language.h"
#include "i18n/localisation.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Sections and keys are separated by CRLF. [Info] names the language "Testish", which the calls
// below pass, and [TestForm] matches the form's object name. Free.Height=abc is no number, so the
// height is expected to stay 60. Go.Left=500 targets a laid-out button that must not move. Ghost
// names no widget on the form.
const char kPack[] = "[Info]\r\nLanguage=Testish\r\n\r\n"
                     "[TestForm]\r\n"
                     "Caption=Form title\r\n"
                     "Title.Caption=Hello\r\n"
                     "Go.Caption=Go\r\nGo.Hint=Press to go\r\nGo.Left=500\r\n"
                     "Check.Caption=Tick\r\nRadio.Caption=Pick\r\nGroup.Caption=Box\r\n"
                     "Choice.Items.Strings1=one\r\nChoice.Items.Strings2=two\r\n"
                     "Typed.Items.Strings1=alpha\r\nTyped.Items.Strings2=beta\r\n"
                     "Address.EditLabel.Caption=Address\r\n"
                     "Log.Lines.Strings1=first\r\nLog.Lines.Strings2=second\r\n"
                     "Item.Caption=Open\r\n"
                     "Table.Hint=Rows\r\n"
                     "Free.Left=30\r\nFree.Top=40\r\nFree.Width=120\r\nFree.Height=abc\r\n"
                     "Ghost.Caption=nobody\r\n";

// Parents the widget to the form so the form deletes it. Sets the object name the pack keys refer
// to. Adds it to the layout only when one is given; Free passes none and keeps its hand-set
// geometry.
template <class T> T* Add(QWidget& form, const char* name, QLayout* layout = nullptr) {
    auto* widget = new T(&form); // owned by the form
    widget->setObjectName(QString::fromLatin1(name));
    if (layout != nullptr)
        layout->addWidget(widget);
    return widget;
}

} // namespace

class ApplyLanguageTest final : public QObject {
    Q_OBJECT

private slots:
    // Loads the pack once before any test; each pair is a name and the pack text. A failed load
    // fails the case.
    void initTestCase() { QVERIFY(zeltra::LoadLanguagePacks({{"test pack", kPack}})); }
    void appliesEachKindByItsClass();
};

void ApplyLanguageTest::appliesEachKindByItsClass() {
    QWidget form;
    form.setObjectName(QStringLiteral("TestForm"));
    auto* layout = new QVBoxLayout(&form);
    auto* title = Add<QLabel>(form, "Title", layout);
    auto* go = Add<QPushButton>(form, "Go", layout);
    auto* check = Add<QCheckBox>(form, "Check", layout);
    auto* radio = Add<QRadioButton>(form, "Radio", layout);
    auto* group = Add<QGroupBox>(form, "Group", layout);
    auto* choice = Add<QComboBox>(form, "Choice", layout);
    // Index 1 is current among three items. The pack supplies two, so the count drops to 2 while
    // index 1 stays current and no change signal fires.
    choice->addItems({"a", "b", "c"});
    choice->setCurrentIndex(1);
    auto* typed = Add<QComboBox>(form, "Typed", layout);
    // An editable combo, so its typed text and item data must outlast the captions being replaced.
    typed->setEditable(true);
    typed->addItems({"x", "y"});
    typed->setItemData(1, 42); // what the item stands for, whatever its caption
    typed->setEditText(QStringLiteral("typed text"));
    auto* address = Add<QLineEdit>(form, "Address", layout);
    auto* addressLabel = Add<QLabel>(form, "AddressLabel", layout);
    // AddressLabel has no key of its own. It is expected to get the Address.EditLabel.Caption text
    // through its buddy, the Address line edit.
    addressLabel->setBuddy(address);
    auto* log = Add<QPlainTextEdit>(form, "Log", layout);
    auto* table = Add<QTableWidget>(form, "Table", layout);
    // A QAction goes into no layout; Item.Caption is still expected to set its text.
    auto* item = new QAction(&form);
    item->setObjectName(QStringLiteral("Item"));
    auto* free = Add<QLabel>(form, "Free"); // placed by hand, outside the layout
    free->setGeometry(1, 2, 50, 60);
    form.resize(400, 600);
    // The form is shown and exposed first, so the layout has already placed the button; goLeft is
    // that laid-out position.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const int goLeft = go->x();

    // The spies start before the apply, so any signal emitted while the items are swapped is
    // counted.
    const QSignalSpy choiceChanged(choice, &QComboBox::currentIndexChanged);
    const QSignalSpy typedChanged(typed, &QComboBox::currentTextChanged);
    zeltra::gui::ApplyLanguageToForm("Testish", form);

    QCOMPARE(form.windowTitle(), QStringLiteral("Form title"));
    // Captions gain two trailing spaces, while the window title and hints (tooltips) are set as
    // they stand.
    QCOMPARE(title->text(), QStringLiteral("Hello  "));
    QCOMPARE(go->text(), QStringLiteral("Go  "));
    QCOMPARE(go->toolTip(), QStringLiteral("Press to go"));
    QCOMPARE(check->text(), QStringLiteral("Tick  "));
    QCOMPARE(radio->text(), QStringLiteral("Pick  "));
    QCOMPARE(group->title(), QStringLiteral("Box  "));
    QCOMPARE(addressLabel->text(), QStringLiteral("Address  "));
    QCOMPARE(item->text(), QStringLiteral("Open  "));
    QCOMPARE(table->toolTip(), QStringLiteral("Rows"));
    // The Lines.Strings keys become the text's lines, joined by "\n".
    QCOMPARE(log->toPlainText(), QStringLiteral("first\nsecond"));

    QCOMPARE(choice->count(), 2);
    QCOMPARE(choice->itemText(1), QStringLiteral("two"));
    QCOMPARE(choice->currentIndex(), 1);
    QCOMPARE(typed->count(), 2);
    QCOMPARE(typed->itemText(0), QStringLiteral("alpha"));
    QCOMPARE(typed->itemData(1), QVariant(42));
    QCOMPARE(typed->currentText(), QStringLiteral("typed text"));
    QCOMPARE(choiceChanged.count(), 0);
    QCOMPARE(typedChanged.count(), 0);

    // A free control takes the pack's numbers (not the one that is no number); a laid-out one stays put.
    QCOMPARE(free->geometry(), QRect(30, 40, 120, 60));
    QCOMPARE(go->x(), goLeft);
    // Runs any pending layout pass, so a move that takes effect only after the layout reruns shows
    // in the second check.
    QApplication::processEvents();
    QCOMPARE(go->x(), goLeft);

    // A language or window the table does not have changes nothing.
    go->setText(QStringLiteral("Mine"));
    zeltra::gui::ApplyLanguageToForm("Nowhere", form);
    // Renamed so that its section, [OtherForm], is absent from the pack.
    form.setObjectName(QStringLiteral("OtherForm"));
    zeltra::gui::ApplyLanguageToForm("Testish", form);
    QCOMPARE(go->text(), QStringLiteral("Mine"));
    // The title keeps the text the first apply gave; neither call cleared it.
    QCOMPARE(form.windowTitle(), QStringLiteral("Form title"));
}

// Creates the application object and runs each private slot, initTestCase first.
QTEST_MAIN(ApplyLanguageTest)
#include "apply_language_test.moc"
