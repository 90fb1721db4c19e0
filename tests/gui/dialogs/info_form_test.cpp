// The detail dialog shows a record field by field, exactly as stored.

#include "dialogs/info_form.h"
#include "i18n/language_resources.h"
#include "i18n/localisation.h"
#include "util/fixed_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdio>

using namespace zeltra;

class InfoFormTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(gui::LoadLanguagePacksFromResources());
        SetCurrentLanguage(LanguageChoice{});
    }
    void showsEveryFieldAsStoredIncludingEmptyOnes();
    void controlCharactersShowAsVisibleMarks_data();
    void controlCharactersShowAsVisibleMarks();
    void isTranslatedAndClosesWithOk();
};

// The record mixes values a stricter form might change: a trailing space in the model, a
// non-numeric port and a field in another encoding. Each must come back unchanged, and the empty
// gateway, dns and note must come back empty.
void InfoFormTest::showsEveryFieldAsStoredIncludingEmptyOnes() {
    tComUnitInfo record{};
    CopyText(record.model, "BX-2310 ");
    CopyText(record.proj, "MegaPixelCamera");
    // The two bytes C3 A9 are UTF-8 and must decode to the single character U+00E9, which the
    // check on EditName compares against.
    CopyText(record.name, "caf\xC3\xA9 door");
    CopyText(record.ip, "192.168.0.20");
    CopyText(record.trigger_port, "80a");
    CopyText(record.netmask, "255.255.255.0");
    CopyText(record.mac, "00:0E:53:12:34:56");
    CopyText(record.dev, "\xA4\xA4\xA4\xE5"); // Big5, not UTF-8: shown a byte a character
    // gateway, dns and note stay empty

    gui::TFormInfo form;
    // Whatever a previous record showed must not stay in an empty field.
    tComUnitInfo previous{};
    // ComUnitField hands back a writable field and its capacity, so every field of the earlier
    // record gets a distinct terminated text such as "old3". snprintf cuts the text to fit when a
    // field is short.
    for (int i = 0; i < kComUnitFieldCount; ++i) {
        int capacity = 0;
        char* field = ComUnitField(previous, i, &capacity);
        std::snprintf(field, static_cast<std::size_t>(capacity), "old%d", i);
    }
    // Showing the filled record first and the sparse one second proves that showRecord clears
    // fields the new record leaves empty, instead of keeping "oldN". The second argument is the
    // adapter address that EditLocal shows.
    form.showRecord(previous, "10.0.0.5");
    form.showRecord(record, "192.168.1.10");

    // A missing widget yields the text "<no Name>" instead of a null dereference, so a renamed
    // edit fails as a readable mismatch.
    const auto edit = [&form](const char* name) {
        const auto* box = form.findChild<QLineEdit*>(QString::fromLatin1(name));
        return box == nullptr ? QStringLiteral("<no %1>").arg(QLatin1String(name)) : box->text();
    };
    QCOMPARE(edit("EditModel"), QStringLiteral("BX-2310 "));
    QCOMPARE(edit("EditProj"), QStringLiteral("MegaPixelCamera"));
    QCOMPARE(edit("EditName"), QStringLiteral("caf\u00E9 door"));
    QCOMPARE(edit("EditIP"), QStringLiteral("192.168.0.20"));
    QCOMPARE(edit("EditPort"), QStringLiteral("80a"));
    QCOMPARE(edit("EditNetmask"), QStringLiteral("255.255.255.0"));
    QCOMPARE(edit("EditMac"), QStringLiteral("00:0E:53:12:34:56"));
    QCOMPARE(edit("EditGateway"), QString());
    QCOMPARE(edit("EditDNS"), QString());
    // toLatin1 turns each character back into one byte, so equality proves that each of the four
    // bytes became exactly one character with the same code.
    QCOMPARE(edit("EditDev").toLatin1(), QByteArray("\xA4\xA4\xA4\xE5"));
    QCOMPARE(edit("EditNote"), QString());
    QCOMPARE(edit("EditLocal"), QStringLiteral("192.168.1.10")); // the adapter it was heard on
    // Every line edit in the dialog must be read-only, and the failing box's object name is
    // printed so the culprit is known.
    for (QLineEdit* box : form.findChildren<QLineEdit*>())
        QVERIFY2(box->isReadOnly(), qPrintable(box->objectName()));
}

// Each row pairs raw note bytes with the text expected on screen. Every control character becomes
// one U+FFFD, so CR LF gives two marks and the printable text around it stays.
void InfoFormTest::controlCharactersShowAsVisibleMarks_data() {
    QTest::addColumn<QByteArray>("note");
    QTest::addColumn<QString>("shown");
    QTest::newRow("forged line") << QByteArray("v1.2\r\n10.77.0.99\tFORGED-9.9")
                                 << QStringLiteral("v1.2\uFFFD\uFFFD10.77.0.99\uFFFDFORGED-9.9");
    QTest::newRow("escape sequence") << QByteArray("\x1B[2J\x1B]0;x\x07")
                                     << QStringLiteral("\uFFFD[2J\uFFFD]0;x\uFFFD");
    QTest::newRow("DEL") << QByteArray("a\x7F") << QStringLiteral("a\uFFFD");
    // C2 85 and C2 9B are the UTF-8 forms of two C1 controls. After decoding each is one
    // character, so each gives one mark, while the é before them stays.
    QTest::newRow("C1 in UTF-8") << QByteArray("caf\xC3\xA9\xC2\x85\xC2\x9B")
                                 << QStringLiteral("caf\u00E9\uFFFD\uFFFD");
    // These bytes are not valid UTF-8, so they are read a byte a character. A4 stays as U+00A4,
    // while 85 and 9B fall in the C1 range and are replaced.
    QTest::newRow("C1 byte, not UTF-8") << QByteArray("\xA4\x85\x9B") << QStringLiteral("\u00A4\uFFFD\uFFFD");
    // E2 80 94 decodes to U+2014, which is printable, so a valid multibyte character passes
    // untouched.
    QTest::newRow("plain") << QByteArray("dhcp \xE2\x80\x94 ok") << QStringLiteral("dhcp \u2014 ok");
}

// The same bytes go into both the note and the name, and both edits must show the same text, so
// the replacement is checked on two fields, not just the note.
void InfoFormTest::controlCharactersShowAsVisibleMarks() {
    QFETCH(QByteArray, note);
    QFETCH(QString, shown);
    tComUnitInfo record{};
    CopyText(record.note, note.toStdString());
    CopyText(record.name, note.toStdString());
    gui::TFormInfo form;
    form.showRecord(record);
    for (const char* field : {"EditNote", "EditName"})
        QCOMPARE(form.findChild<QLineEdit*>(QString::fromLatin1(field))->text(), shown);
}

// These texts come from the language packs loaded in initTestCase. The label is compared with its
// two trailing spaces exactly.
void InfoFormTest::isTranslatedAndClosesWithOk() {
    gui::TFormInfo form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Detail Info."));
    QCOMPARE(form.findChild<QLabel*>(QStringLiteral("LabelMac"))->text(), QStringLiteral("Mac  "));
    auto* ok = form.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    // Only the start of the button text is compared, so anything after "OK" does not affect the
    // check.
    QVERIFY(ok->text().startsWith(QStringLiteral("OK")));

    // The dialog must be shown for the click to reach the button. Accepting it both sets the
    // result and hides the window.
    form.show();
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(!form.isVisible());
}

QTEST_MAIN(InfoFormTest)
#include "info_form_test.moc"
