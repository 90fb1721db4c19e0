// Every text a form shows fits the room its widget has, or wraps inside it: each form opened in French and
// in Chinese at its default size, its layout settled, and every label, button, group box title, column
// title and window title measured with the widget's own font.

#include "app/main_form.h"
#include "common/message_box_service.h"
#include "dialogs/group_ip_setup_form.h"
#include "dialogs/info_form.h"
#include "dialogs/net_form.h"
#include "dialogs/progress_bar_form.h"
#include "dialogs/sign_in_form.h"
#include "dialogs/software_upgrade_form.h"
#include "dialogs/upnp_detail_form.h"
#include "discovery/device_list.h"
#include "main_form_fixture.h"
#include "netsetup/batch_allocation.h"
#include "sample_device.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace zeltra;
using namespace zeltra::gui;

namespace {

// A window manager's title bar spends about this much on the window's icon and its three buttons.
constexpr int kTitleBarControls = 150;

// The form and the nearest widget with a name.
QString Where(const QWidget& widget) {
    // Climbs from the widget to its nearest ancestor that has an object name. The loop stops at
    // the window so it can never run past the top, even when nothing in the chain is named.
    const QWidget* named = &widget;
    while (named->objectName().isEmpty() && !named->isWindow())
        named = named->parentWidget();
    // The window part of the report falls back to the window's class name, so a form without an
    // object name still shows where the misfit is.
    const QWidget& window = *widget.window();
    return QStringLiteral("%1/%2").arg(window.objectName().isEmpty()
                                           ? QString::fromLatin1(window.metaObject()->className())
                                           : window.objectName(),
                                       named->objectName());
}

// The text as drawn: a mnemonic's mark is not shown.
QString Drawn(QString text) {
    // A doubled ampersand stands for a literal one, so it is first parked as a control character.
    // The removal of single mnemonic marks then cannot eat it, and the last step restores it:
    // "&Save && Quit" becomes "Save & Quit".
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QChar(1), QLatin1Char('&'));
}

// Each line of a multi-line text is drawn on its own, so the room needed is the width of the
// longest line. An empty text splits into one empty line and gives 0.
int Widest(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Visibility is taken relative to the window rather than by isVisible(). A widget hidden by itself
// or by any hidden ancestor is skipped, even while the window is on screen.
bool Shown(const QWidget& widget) {
    return widget.isVisibleTo(widget.window());
}

// Each text of the window that does not fit: "form/widget: "text" needs N px, has M".
class FitCheck {
public:
    // Pending events run first so queued layout work is done and every size measured below is the
    // settled one.
    void window(const QWidget& window) {
        QApplication::processEvents();
        // A window without a title of its own is shown under the program's name.
        const QString title =
            window.windowTitle().isEmpty() ? QGuiApplication::applicationDisplayName() : window.windowTitle();
        // QApplication::font with a class name returns the font set for that class, or the
        // application's default font when none is set.
        const QFontMetrics titleFont(QApplication::font("QMdiSubWindowTitleBar"));
        // The title needs its text width plus kTitleBarControls, measured against the window's
        // whole width. A 300 px title needs 450 px, so it fails in a 400 px window and passes in a
        // 460 px one.
        check(window, title, titleFont.horizontalAdvance(title) + kTitleBarControls, window.width());
        // findChildren searches recursively, so widgets nested in group boxes and inner layouts
        // are all measured, each kind by its own method below.
        for (const QLabel* label : window.findChildren<QLabel*>())
            if (Shown(*label))
                this->label(*label);
        for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
            if (Shown(*button))
                this->button(*button);
        for (const QGroupBox* box : window.findChildren<QGroupBox*>())
            if (Shown(*box))
                group(*box);
        // Only horizontal headers are checked, since their sections are the column titles that
        // titles() reads from the model.
        for (const QHeaderView* header : window.findChildren<QHeaderView*>())
            if (Shown(*header) && header->orientation() == Qt::Horizontal)
                titles(*header);
        for (const QTableView* table : window.findChildren<QTableView*>())
            if (Shown(*table))
                cells(*table);
    }

    const QStringList& misfits() const { return m_misfits; }

private:
    // An empty text never counts as a misfit, whatever its widget's size. The message carries both
    // numbers, so a failure shows how far off it is.
    void check(const QWidget& widget, const QString& text, int needed, int room) {
        if (!text.isEmpty() && needed > room)
            m_misfits << QStringLiteral("%1: \"%2\" needs %3 px, has %4")
                             .arg(Where(widget), text)
                             .arg(needed)
                             .arg(room);
    }

    void label(const QLabel& label) {
        const QString text = Drawn(label.text());
        // The room is the contents rectangle shrunk by the label's margin on every side. Only its
        // width is used, and only for labels that do not wrap.
        const QRect room =
            label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
        // heightForWidth at the label's current width is the height all its wrapped lines take. It
        // is compared with the height the layout actually gave the label.
        if (label.wordWrap()) // wrapped: all its lines must be in the height it has
            check(label, text, label.heightForWidth(label.width()), label.height());
        else
            check(label, text, Widest(label.fontMetrics(), text), room.width());
    }

    void button(const QAbstractButton& button) {
        // The option is filled from the button's state, font and rectangle, plus its text, as the
        // style would see it when painting.
        QStyleOptionButton option;
        option.initFrom(&button);
        option.text = button.text();
        // Check boxes and radio buttons have their own contents rectangles, which leave out the
        // indicator. Any other QAbstractButton that is not a push button, such as a tool button,
        // returns here unchecked.
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QCheckBox*>(&button))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<const QRadioButton*>(&button))
            contents = QStyle::SE_RadioButtonContents;
        else if (!qobject_cast<const QPushButton*>(&button))
            return;
        // The style supplies the room, so the current style's margins and indicator size are taken
        // off before the text is compared.
        const QRect room = button.style()->subElementRect(contents, &option, &button);
        check(button, Drawn(button.text()), Widest(button.fontMetrics(), Drawn(button.text())), room.width());
    }

    void group(const QGroupBox& box) {
        // The group box option is built with a one-pixel frame and both the frame and label
        // sub-controls, so the style places the title label as it would inside the box.
        QStyleOptionGroupBox option;
        option.initFrom(&box);
        option.text = box.title();
        option.lineWidth = 1;
        option.textAlignment = box.alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect title =
            box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
        // right() + 1 is the x just past the title's last pixel. A label ending at x 199 needs 200
        // px, which fits a box exactly 200 px wide.
        check(box, box.title(), title.right() + 1, box.width());
    }

    void titles(const QHeaderView& header) {
        // The style's header margin is added on both sides of each title's text.
        const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
        for (int section = 0; section < header.count(); ++section) {
            if (header.isSectionHidden(section))
                continue;
            // Each title comes from the model's header data in the display role, so this is the
            // text the header draws.
            const QString text = header.model()->headerData(section, Qt::Horizontal).toString();
            // A 90 px title with a 4 px margin needs 98 px, and it fails in a section 96 px wide.
            check(header, text, Widest(header.fontMetrics(), text) + 2 * margin, header.sectionSize(section));
        }
    }

    // A cell's text on one line in its column, or wrapped within its row.
    void cells(const QTableView& table) {
        const QAbstractItemModel& model = *table.model();
        // The padding taken per side is the focus frame's horizontal margin plus one pixel, so the
        // room for a cell is the column width minus twice that.
        const int margin = table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
        for (int row = 0; row < model.rowCount(); ++row) {
            for (int column = 0; column < model.columnCount(); ++column) {
                if (table.isRowHidden(row) || table.isColumnHidden(column))
                    continue;
                const QString text = model.index(row, column).data().toString();
                const int room = table.columnWidth(column) - 2 * margin;
                // When the table wraps, the text is laid out in the column's room with a very tall
                // rectangle so nothing is clipped. The height it takes is then compared with the
                // row's height.
                if (table.wordWrap())
                    check(table, text,
                          table.fontMetrics()
                              .boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap, text)
                              .height(),
                          table.rowHeight(row));
                else
                    check(table, text, table.fontMetrics().horizontalAdvance(text), room);
            }
        }
    }

    QStringList m_misfits;
};

template <class Form> void Show(Form& form, FitCheck& check) {
    // A window the window system never exposes ends the whole run through qFatal instead of being
    // measured unsettled.
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        qFatal("%s was never shown", qPrintable(form.objectName()));
    check.window(form);
}

// Two cameras, as a search lists them.
DeviceList Devices() {
    // Two sample cameras feed the dialogs that list or act on devices.
    DeviceList devices;
    devices.append(SampleCamera("192.168.100.101", "02:5A:45:10:00:01"));
    devices.append(SampleCamera("192.168.100.102", "02:5A:45:10:00:02"));
    return devices;
}

std::vector<BatchRow> Rows(const DeviceList& devices) {
    // Each device gets its batch row in list order, ready for the batch dialog's setRows.
    std::vector<BatchRow> rows;
    for (const tComUnitInfo& device : devices)
        rows.push_back(BatchRowFor(device));
    return rows;
}

} // namespace

// QtTest runs everyFormsTextsFit once for each row that everyFormsTextsFit_data adds.
class TextFitTest final : public QObject {
    Q_OBJECT

private slots:
    void everyFormsTextsFit_data();
    void everyFormsTextsFit();
};

void TextFitTest::everyFormsTextsFit_data() {
    QTest::addColumn<int>("language"); // the settings' MultiLan
    QTest::addColumn<QFontDatabase::WritingSystem>("script");
    // Each row pairs the language number with the writing system whose fonts its texts need.
    QTest::newRow("French") << 1 << QFontDatabase::Latin;
    QTest::newRow("Chinese") << 2 << QFontDatabase::TraditionalChinese;
}

void TextFitTest::everyFormsTextsFit() {
    QFETCH(int, language);
    QFETCH(QFontDatabase::WritingSystem, script);
    // Without an installed font for the script, glyphs would be measured as fallback boxes, so the
    // row is skipped instead of failing on wrong widths.
    if (QFontDatabase::families(script).isEmpty())
        QSKIP("no font of this script here: its texts would be measured in boxes");

    MainFormFixture fixture;
    // The settings are written before open() so the main form and every dialog it parents come up
    // in that row's language.
    fixture.writeSettings(QStringLiteral("MultiLan %1\n").arg(language).toLatin1());
    TMainForm& main = fixture.open();
    // One FitCheck gathers the misfits of every window, so a single failure lists them all.
    FitCheck check;
    check.window(main);

    // The dialogs, each as its command opens it.
    const DeviceList devices = Devices();
    std::string id;
    std::string password;
    bool rememberMe = false;
    bool verify = true;
    {
        // Each dialog lives in its own block, so it is destroyed before the next one opens and
        // only one dialog is measured at a time.
        TFormInfo info(&main);
        Show(info, check);
    }
    {
        TSignInForm signIn(&main);
        signIn.setDevice("MP-2130", "192.168.100.101");
        Show(signIn, check);
    }
    {
        TForm1 upnp(&main);
        Show(upnp, check);
    }
    {
        TNetForm net(&main, {devices, {}, false, {}, {}});
        Show(net, check);
    }
    {
        TGroupIpSetupForm batch(&main, {devices, {}});
        batch.setRows(Rows(devices));
        Show(batch, check);
    }
    // Each upgrade mode is measured both with a single device and with a device list that includes
    // a skipped device.
    for (const UpgradeMode mode : {UpgradeMode::Firmware, UpgradeMode::Config}) {
        TSoftwareUpgradeForm single(&main, {id, password, rememberMe, verify, {}, {}});
        single.setMode(mode);
        single.setSingleDevice({{"192.168.100.101", "80"}, "02:5A:45:10:00:01", "MP-2130"});
        Show(single, check);
        TSoftwareUpgradeForm several(&main, {id, password, rememberMe, verify, {}, {}});
        several.setMode(mode);
        several.setDevices({{{"192.168.100.101", "80"}, "02:5A:45:10:00:01", "MP-2130"}});
        several.setSkippedDevices({{"192.168.100.102", "02:5A:45:10:00:02", "DVR-0804"}});
        Show(several, check);
    }
    {
        TProgressBarForm progress(&main);
        Show(progress, check);
    }
    // A message box of the program's own, shown for real: its caption must stay whole in the title bar.
    SetMessageBoxInterceptor({});
    // ShowMessageBox blocks until its box closes. This zero-delay timer fires once the box's own
    // event loop runs, measures the active modal widget, then closes it so the call below can
    // return.
    QTimer::singleShot(0, [&check] {
        QWidget* box = QApplication::activeModalWidget();
        check.window(*box);
        box->close();
    });
    ShowMessageBox({&main, QStringLiteral("OK"), QString(), QMessageBox::NoIcon, QMessageBox::Ok});

    // All misfits are reported together in one failure, one per line.
    if (!check.misfits().isEmpty())
        QFAIL(qPrintable(check.misfits().join(QLatin1Char('\n'))));
}

// QTEST_MAIN creates the QApplication and runs the test slots.
QTEST_MAIN(TextFitTest)
#include "text_fit_test.moc"
