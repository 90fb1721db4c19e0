// Every dialog's keys: Tab visits the controls in the order the layout shows them (top to bottom, left
// to right), Enter runs the dialog's main button and Esc closes it.

#include "dialogs/group_ip_setup_form.h"
#include "dialogs/info_form.h"
#include "dialogs/net_form.h"
#include "dialogs/sign_in_form.h"
#include "dialogs/software_upgrade_form.h"
#include "dialogs/upnp_detail_form.h"
#include "i18n/language_resources.h"
#include "sample_device.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

using namespace zeltra;
using namespace zeltra::gui;

namespace {

// The radio buttons a choice is made among are one Tab stop together, the first one Tab comes to (the
// arrows move within them): Qt takes the Tab stop from the others while one has the focus.
bool IsFirstOfItsChoice(const QRadioButton& radio, const QWidgetList& order) {
    const auto choice = radio.parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    return std::none_of(choice.begin(), choice.end(), [&order](QRadioButton* other) {
        return other->autoExclusive() && order.contains(other);
    });
}

// The controls Tab may stop at, in the order the layouts place them: a grid's rows top to bottom, each
// row left to right; a box layout's items in their order.
void CollectLayout(const QLayout& layout, QWidgetList& order);

void CollectWidget(QWidget& widget, QWidgetList& order) {
    if (widget.isHidden())
        return;
    const auto* radio = qobject_cast<QRadioButton*>(&widget);
    const bool tabStop = radio != nullptr && radio->autoExclusive()
                             ? IsFirstOfItsChoice(*radio, order)
                             : (widget.focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
    if (tabStop && widget.isEnabled())
        order << &widget;
    if (const QLayout* own = widget.layout())
        CollectLayout(*own, order);
}

void CollectLayout(const QLayout& layout, QWidgetList& order) {
    struct Placed {
        int row;
        int column;
        QLayoutItem* item;
    };
    std::vector<Placed> items;
    for (int i = 0; i < layout.count(); ++i) {
        int row = i;
        int column = 0;
        if (const auto* grid = qobject_cast<const QGridLayout*>(&layout)) {
            int rowSpan = 0;
            int columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        } else if (const auto* form = qobject_cast<const QFormLayout*>(&layout)) {
            QFormLayout::ItemRole role{};
            form->getItemPosition(i, &row, &role);
            column = static_cast<int>(role);
        }
        items.push_back({row, column, layout.itemAt(i)});
    }
    std::stable_sort(items.begin(), items.end(), [](const Placed& a, const Placed& b) {
        return std::pair(a.row, a.column) < std::pair(b.row, b.column);
    });
    for (const Placed& placed : items) {
        if (QWidget* widget = placed.item->widget())
            CollectWidget(*widget, order);
        else if (const QLayout* inner = placed.item->layout())
            CollectLayout(*inner, order);
    }
}

QWidgetList LayoutOrder(QWidget& dialog) {
    QWidgetList order;
    CollectLayout(*dialog.layout(), order);
    return order;
}

// Where focus goes from the first control, pressing Tab, until it comes to one it visited.
QWidgetList TabWalk(QDialog& dialog, QWidget& first) {
    first.setFocus(Qt::TabFocusReason);
    QWidgetList walk{&first};
    for (int step = 0; step < 64; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents(); // whatever the dialog does on a focus change, done
        QWidget* now = QApplication::focusWidget();
        if (now == nullptr || walk.contains(now) || !dialog.isAncestorOf(now))
            break;
        walk << now;
    }
    return walk;
}

// The controls by name; a message box's buttons, which have none, by their text.
QStringList Names(const QWidgetList& widgets) {
    QStringList names;
    for (const QWidget* widget : widgets) {
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        names << (widget->objectName().isEmpty() && button != nullptr ? button->text()
                                                                      : widget->objectName());
    }
    return names;
}

// What the dialogs that keep state in their owner's hands are given.
struct DialogOwners {
    DeviceList devices;
    std::string id;
    std::string pw;
    bool rememberMe = false;
    bool verify = false;
};

} // namespace

class DialogKeysTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(LoadLanguagePacksFromResources()); }

    void tabFollowsTheLayout_data();
    void tabFollowsTheLayout();

private:
    DialogOwners m_owners;
};

using DialogMaker = std::function<std::unique_ptr<QDialog>(DialogOwners&)>;
Q_DECLARE_METATYPE(DialogMaker)

void DialogKeysTest::tabFollowsTheLayout_data() {
    QTest::addColumn<DialogMaker>("make");
    QTest::newRow("sign-in") << DialogMaker([](DialogOwners&) { return std::make_unique<TSignInForm>(); });
    QTest::newRow("details") << DialogMaker([](DialogOwners&) { return std::make_unique<TFormInfo>(); });
    QTest::newRow("UPnP details") << DialogMaker([](DialogOwners&) { return std::make_unique<TForm1>(); });
    QTest::newRow("message box") << DialogMaker([](DialogOwners&) {
        return std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Zeltra"),
                                             QStringLiteral("Go on?"), QMessageBox::Ok | QMessageBox::Cancel);
    });
    QTest::newRow("network setup") << DialogMaker([](DialogOwners& owners) {
        const tComUnitInfo& device =
            owners.devices.append(SampleCamera("10.77.3.2", "02:5A:45:30:00:02", "1"));
        auto form = std::make_unique<TNetForm>(nullptr, NetFormOwner{owners.devices, {}, false, {}, {}});
        form->showDevice(device);
        form->findChild<QRadioButton*>(QStringLiteral("RadioButtonStatic"))->setChecked(true);
        return form;
    });
    QTest::newRow("batch network setup") << DialogMaker([](DialogOwners& owners) {
        auto form = std::make_unique<TGroupIpSetupForm>(nullptr, GroupIpSetupOwner{owners.devices, {}});
        std::vector<BatchRow> rows(2);
        rows[0].device = SampleCamera("10.77.3.2", "02:5A:45:30:00:02");
        rows[1].device = SampleCamera("10.77.3.3", "02:5A:45:30:00:03");
        form->setRows(std::move(rows));
        return form;
    });
    QTest::newRow("upgrade") << DialogMaker([](DialogOwners& owners) {
        auto form = std::make_unique<TSoftwareUpgradeForm>(
            nullptr, UpgradeFormOwner{owners.id, owners.pw, owners.rememberMe, owners.verify, {}, {}});
        form->setMode(UpgradeMode::Firmware);
        form->setDevices({{{"10.77.3.2", "80"}, "02:5A:45:30:00:02", "MP-2130"},
                          {{"10.77.3.3", "80"}, "02:5A:45:30:00:03", "MP-2130"}});
        return form;
    });
}

void DialogKeysTest::tabFollowsTheLayout() {
    QFETCH(DialogMaker, make);
    const std::unique_ptr<QDialog> dialog = make(m_owners);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    const QWidgetList expected = LayoutOrder(*dialog);
    QVERIFY(!expected.isEmpty());
    const QWidgetList walk = TabWalk(*dialog, *expected.front());
    QCOMPARE(Names(walk), Names(expected));
}

QTEST_MAIN(DialogKeysTest)
#include "dialog_keys_test.moc"
