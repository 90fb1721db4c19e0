/*
 * Keeps the batch in m_rows and redraws the grid from it through showRows and showRow. Two kinds
 * of work leave the window thread: the set-network run started by OK or the DHCP radio (startRun,
 * on m_runner), and the API job of Send API Cmd (on m_apiJob). Each row's outcome is posted
 * through m_dispatcher, so m_rows, m_report and the grid change only on the window thread. A last
 * posted task joins the thread and ends the run. setRunning brackets every run, and running()
 * stays true until that join.
 */
#include "dialogs/group_ip_setup_form.h"

#include "common/message_box_service.h"
#include "common/qt_text.h"
#include "common/save_report.h"
#include "devicecmd/api_command_plan.h"
#include "devicecmd/api_command_run.h"
#include "devicecmd/command_result_text.h"
#include "dialogs/shared_mac_warning.h"
#include "dialogs/sign_in_form.h"
#include "http/stoppable_waits.h"
#include "i18n/apply_language.h"
#include "i18n/localisation.h"
#include "netsetup/batch_grid.h"
#include "netsetup/batch_run.h"
#include "netsetup/edit_filter.h"
#include "ui_group_ip_setup_form.h"
#include "util/debug_log.h"
#include "util/fixed_text.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidgetItem>
#include <chrono>
#include <utility>

namespace zeltra::gui {

namespace {

// Columns 0 to 6 are shown and titled below. Every column from here up to kBatchColumns is hidden
// but still filled by showRow.
constexpr int kVisibleColumns = 7;

// The commands that put a device back to its factory settings, which then restarts.
bool ResetsDevice(const std::string& command) {
    // Matched anywhere in the command text, so the same path with something before or after it
    // still counts.
    return command.find("cgi-bin/brevtest/default_test.cgi") != std::string::npos ||
           command.find("cgi-bin/admin/factorydefault.cgi") != std::string::npos;
}

QString Item(ItemStringEntry entry) {
    return ToQString(Text(entry));
}

// The report's record of a row as its status now reads; ip is the address the command went to, newIp
// where a network command left the device.
ReportRecord RowRecord(const char* operation, const std::string& ip, const BatchRow& row,
                       std::optional<std::string> newIp = std::nullopt) {
    // The row's allocation text, which the grid's status column shows, is stored as it reads at
    // this moment.
    return {ReportTime(std::chrono::system_clock::now()),
            operation,
            ip,
            std::string(FieldText(row.device.mac)),
            row.allocation,
            std::nullopt,
            std::move(newIp)};
}

} // namespace

TGroupIpSetupForm::TGroupIpSetupForm(QWidget* owner, GroupIpSetupOwner link)
    : QDialog(owner), m_ui(std::make_unique<Ui::TGroupIpSetupForm>()), m_owner(std::move(link)) {
    m_ui->setupUi(this);
    m_ui->AutoAssignIp->hide();
    QTableWidget& grid = *m_ui->StringGrid1;
    for (int column = kVisibleColumns; column < kBatchColumns; ++column)
        grid.setColumnHidden(column, true);
    // Each column as wide as its title and texts: a title is never cut, in any language.
    grid.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(grid.horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TGroupIpSetupForm::StringGrid1MouseUp);
    // A click on the radio already checked changes nothing, so it starts nothing.
    connect(m_ui->StaticRadio, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            StaticRadioClick();
    });
    connect(m_ui->DHCPRadio, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            DHCPRadioClick();
    });
    connect(m_ui->Button1, &QPushButton::clicked, this, &TGroupIpSetupForm::Button1Click);
    connect(m_ui->OKBtn, &QPushButton::clicked, this, &TGroupIpSetupForm::OKBtnClick);
    connect(m_ui->CancelBtn, &QPushButton::clicked, this, &TGroupIpSetupForm::reject);
    connect(m_ui->Button2, &QPushButton::clicked, this, &TGroupIpSetupForm::Button2Click);
    // The report is passed as it stands at the click; setRunning keeps the button off while a run
    // fills it.
    connect(m_ui->SaveReportBtn, &QPushButton::clicked, this, [this] { SaveReport(this, m_report); });
    // Choosing another column for Assign clears the four octet boxes, so an address typed for the
    // old column is not applied to the new one.
    connect(m_ui->ComboBox2, &QComboBox::currentIndexChanged, this, [this] {
        for (QLineEdit* octet : {m_ui->Edit1, m_ui->Edit2, m_ui->Edit3, m_ui->Edit4})
            octet->clear();
    });
    // Edit1 to Edit4 and Edit6 take digits only, and each also gets the '.' handling of
    // eventFilter.
    for (QLineEdit* digits : {m_ui->Edit1, m_ui->Edit2, m_ui->Edit3, m_ui->Edit4, m_ui->Edit6}) {
        digits->installEventFilter(this);
        connect(digits, &QLineEdit::textChanged, this, [digits] {
            const FilteredEdit filtered = FilterEditChars(ToBytes(digits->text()), digits->cursorPosition(),
                                                          kDigitChars, FilterMode::KeepOnly);
            // Unchanged text is left alone, so a plain digit keeps the edit's own caret and undo
            // history, which setText would reset.
            if (ToQString(filtered.text) == digits->text())
                return;
            // With signals blocked, setText emits no textChanged, so this lambda never runs on its
            // own output.
            const QSignalBlocker detached(digits);
            digits->setText(ToQString(filtered.text));
            digits->setCursorPosition(filtered.caret);
        });
    }

    // The grid titles below are read only after the message tables for the current language are
    // loaded.
    const std::string language = CurrentLanguage().name;
    ApplyLanguageToForm(language, *this);
    LoadMessageTables(language);
    // FormCreate: the titles of the visible columns, static mode.
    grid.setHorizontalHeaderLabels({Item(ItemStringEntry::RowNumber), Item(ItemStringEntry::Model),
                                    Item(ItemStringEntry::Ip), Item(ItemStringEntry::StaticIpAllocation),
                                    Item(ItemStringEntry::Gateway), Item(ItemStringEntry::Netmask),
                                    Item(ItemStringEntry::Dns)});
    // Index 0 selects the Ip branch of Assign (kColumns in Button1Click) and NoChange for the API
    // number step (kSteps in Button2Click).
    m_ui->ComboBox2->setCurrentIndex(0);
    m_ui->ComboBox1->setCurrentIndex(0);
    FormShow();
}

// The stop flag is set first, so a worker ends after its current step rather than the whole batch.
// Both joins finish before any member is destroyed. Tasks the workers posted that have not yet run
// are dropped with the dispatcher.
TGroupIpSetupForm::~TGroupIpSetupForm() {
    m_stop->store(true, std::memory_order_release);
    if (m_runner.joinable())
        m_runner.join();
    if (m_apiJob.joinable())
        m_apiJob.join();
}

// The taken addresses are kept for Assign to avoid and are listed one per line. m_Applied is
// reset, so the first OK runs the static checks.
void TGroupIpSetupForm::FormShow() {
    m_Applied = false;
    m_TakenList = TakenAddresses(m_owner.devices);
    QStringList lines;
    for (const std::string& taken : m_TakenList)
        lines << DeviceText(taken);
    m_ui->Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    m_SortColumn = 0;
}

void TGroupIpSetupForm::setRows(std::vector<BatchRow> rows) {
    m_rows = std::move(rows);
    showRows();
}

// Rebuilds every row, then makes the grid at least as wide as its header plus both frame edges and
// a scroll bar, so a vertical scroll bar never covers the last column. The dialog grows to fit
// here but is never shrunk.
void TGroupIpSetupForm::showRows() {
    QTableWidget& grid = *m_ui->StringGrid1;
    grid.setRowCount(static_cast<int>(m_rows.size()));
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        showRow(i);
    // Wide enough for every visible column: the rows are read without scrolling sideways.
    grid.resizeColumnsToContents();
    grid.setMinimumWidth(grid.horizontalHeader()->length() + 2 * grid.frameWidth() +
                         grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    resize(size().expandedTo(minimumSizeHint()));
}

// Fills all kBatchColumns cells, hidden ones included, with new items that the table takes over.
void TGroupIpSetupForm::showRow(std::size_t index) {
    const BatchRow& row = m_rows[index];
    for (int column = 0; column < kBatchColumns; ++column) {
        // The credentials a row carries after a sign-in are the dialog's to send, not to show.
        const std::string cell = column == kBatchIdpw ? std::string() : BatchCell(row, index, column);
        auto* item = new QTableWidgetItem(DeviceText(cell));
        if (column == kBatchAllocation && !row.plannedAddress.empty())
            item->setToolTip(DeviceText(row.plannedAddress));
        m_ui->StringGrid1->setItem(static_cast<int>(index), column, item);
    }
}

void TGroupIpSetupForm::setAllocationTitle(ItemStringEntry title) {
    m_ui->StringGrid1->setHorizontalHeaderItem(kBatchAllocation, new QTableWidgetItem(Item(title)));
}

void TGroupIpSetupForm::clearAllocations() {
    for (BatchRow& row : m_rows)
        row.allocation.clear();
    showRows();
}

void TGroupIpSetupForm::box(const std::string& text, QMessageBox::Icon icon, const QString& caption) {
    ShowMessageBox({this, MessageWithDeviceText(text),
                    caption.isEmpty() ? Item(ItemStringEntry::Notice) : caption, icon, QMessageBox::Ok});
}

void TGroupIpSetupForm::reject() {
    if (!running())
        QDialog::reject();
}

bool TGroupIpSetupForm::eventFilter(QObject* watched, QEvent* event) {
    // "." of either keyboard part moves on to the next box and leaves no dot behind.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Period) {
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The status column holds Assign's plan again, so every old status is emptied.
void TGroupIpSetupForm::StaticRadioClick() {
    m_ui->AutoAssignIp->hide();
    m_ui->Button1->setEnabled(true);
    setAllocationTitle(ItemStringEntry::StaticIpAllocation);
    clearAllocations();
}

void TGroupIpSetupForm::Button1Click() {
    // OK is turned on before anything is checked, so it stays on even when Assign refuses.
    m_ui->OKBtn->setEnabled(true);
    const std::array<std::string, 4> boxes{ToBytes(m_ui->Edit1->text()), ToBytes(m_ui->Edit2->text()),
                                           ToBytes(m_ui->Edit3->text()), ToBytes(m_ui->Edit4->text())};
    // The column box by position, so a translated item list still selects its branch.
    static constexpr AssignColumn kColumns[] = {AssignColumn::Ip, AssignColumn::Gateway,
                                                AssignColumn::Netmask, AssignColumn::Dns};
    const int index = m_ui->ComboBox2->currentIndex();
    // An empty combo gives -1, and an item past the fourth has no column; both leave the rows
    // untouched. For example, index 2 picks Netmask.
    if (index < 0 || index >= 4)
        return;
    if (const auto refusal = Assign(m_rows, kColumns[index], boxes, m_TakenList)) {
        box(*refusal);
        return;
    }
    showRows();
}

// With one row the form names that device; with more it shows only a count. The account is
// prefilled from the last sign-in in this dialog and replaced only on Accept. A cancelled form
// leaves the account as it was and returns false.
bool TGroupIpSetupForm::signIn() {
    TSignInForm form(this);
    if (m_rows.size() == 1)
        form.setDevice(std::string(FieldText(m_rows.front().device.model)),
                       std::string(FieldText(m_rows.front().device.ip)));
    else
        form.setDeviceCount(m_rows.size());
    form.prefillAccount(m_KeepSignedIn, m_UserId, m_Password);
    const bool confirmed = form.exec() == QDialog::Accepted;
    if (confirmed) {
        m_KeepSignedIn = form.rememberMe();
        m_UserId = form.user();
        m_Password = form.password();
    }
    return confirmed;
}

void TGroupIpSetupForm::OKBtnClick() {
    // After a run OK only closes: Cancel is off by then, and the rows' old addresses need not fit the
    // new gateway any more.
    if (!m_ui->StaticRadio->isChecked() || m_Applied) {
        accept();
        return;
    }
    // The batch's subnets are checked first, then each row against the searched devices, then the
    // shared-MAC question. The first refusal stops OK with nothing sent.
    if (const auto refusal = CheckBatchSubnets(m_rows)) {
        box(*refusal);
        return;
    }
    if (const auto refusal = CheckBatchRows(m_rows, m_owner.devices)) {
        box(*refusal, QMessageBox::NoIcon);
        return;
    }
    if (!confirmSharedMacs())
        return;
    // The account is asked for only when a row needs one; it is then written into the rows by
    // SetRowCredentials.
    if (CountCredentialedRows(m_rows) > 0) {
        if (!signIn())
            return;
        SetRowCredentials(m_rows, m_UserId, m_Password);
    }
    // Set only once every check has passed. From now on OK just accepts, and DHCP can no longer be
    // picked.
    m_Applied = true;
    m_ui->DHCPRadio->setEnabled(false);
    startRun("static");
}

void TGroupIpSetupForm::DHCPRadioClick() {
    // Static mode stays as it is until the user has agreed and signed in: a DHCP run that does not start
    // leaves the planned addresses, Assign and OK as they were.
    const QString question = QStringLiteral("%1\n\n%2")
                                 .arg(ToQString(Text(MessageEntry::DhcpAllocatesEveryDevice)),
                                      ToQString(Text(MessageEntry::ClickOkToContinue)));
    // Any answer but Ok, or a refusal at the shared-MAC question, puts the static radio back.
    if (ShowMessageBox({this, question, QStringLiteral("Notice!"), QMessageBox::Information,
                        QMessageBox::Ok | QMessageBox::Cancel}) != QMessageBox::Ok ||
        !confirmSharedMacs()) {
        backToStatic();
        return;
    }
    const bool credentialed = CountCredentialedRows(m_rows) > 0;
    if (credentialed && !signIn()) {
        backToStatic();
        return;
    }
    if (credentialed)
        SetRowCredentials(m_rows, m_UserId, m_Password);
    // Static mode is left only from here. The column is retitled, the plan is emptied, and the
    // static radio is disabled; setRunning then keeps it off after the run.
    setAllocationTitle(ItemStringEntry::DhcpAllocationStatus);
    m_ui->AutoAssignIp->hide();
    m_ui->Button1->setEnabled(false);
    clearAllocations();
    m_ui->StaticRadio->setEnabled(false);
    startRun("dhcp");
}

// Checking StaticRadio unchecks DHCPRadio, whose toggled(false) the lambda ignores. StaticRadio's
// own signal is blocked, so StaticRadioClick does not clear the planned addresses.
void TGroupIpSetupForm::backToStatic() {
    const QSignalBlocker unchanged(m_ui->StaticRadio); // static mode was never left: nothing to redo
    m_ui->StaticRadio->setChecked(true);
}

bool TGroupIpSetupForm::confirmSharedMacs() {
    std::vector<std::string> macs;
    for (const BatchRow& row : m_rows)
        macs.emplace_back(FieldText(row.device.mac));
    return ConfirmSharedMacs(this, m_owner.devices, macs);
}

// Calls go in pairs, true and then false. At true, DHCPRadio, StaticRadio and CancelBtn each have
// their state saved; at false, each gets exactly that state back. For example, startRun turns
// Cancel off before calling this, so Cancel is saved as off and stays off. An API job starts with
// Cancel on, so Cancel comes back on.
void TGroupIpSetupForm::setRunning(bool running) {
    // "Save report..." waits with the others: a run's report is whole once the run has ended.
    for (QWidget* control :
         {static_cast<QWidget*>(m_ui->OKBtn), static_cast<QWidget*>(m_ui->Button1),
          static_cast<QWidget*>(m_ui->Button2), static_cast<QWidget*>(m_ui->SaveReportBtn)})
        control->setEnabled(!running);
    // Emptied only when a run starts, so the report holds the last run's records alone.
    if (running)
        m_report.clear();
    // Sorting stays off during a run because the row indices posted by a worker name positions in
    // m_rows.
    m_ui->StringGrid1->horizontalHeader()->setSectionsClickable(!running);
    // No radio may start another run, and nothing may close the dialog, until this one has ended.
    const std::array<QWidget*, 3> modes{m_ui->DHCPRadio, m_ui->StaticRadio, m_ui->CancelBtn};
    for (std::size_t i = 0; i < modes.size(); ++i) {
        if (running)
            m_enabledBeforeRun[i] = modes[i]->isEnabled();
        modes[i]->setEnabled(!running && m_enabledBeforeRun[i]);
    }
}

void TGroupIpSetupForm::startRun(const char* keyword) {
    // Cancel stays off after a run: the devices have been changed.
    m_ui->CancelBtn->setEnabled(false);
    m_ui->AutoAssignIp->setEnabled(false);
    setRunning(true);
    // The worker gets a copy of the rows. Its callbacks name a row by index, which still means the
    // same position in m_rows because sorting is off until the run ends.
    m_runner = std::thread(
        [this, rows = m_rows, keyword = std::string(keyword), route = m_owner.route, stop = m_stop] {
            std::vector<std::string> records;
            RunBatchSetNetwork(
                rows, keyword, route,
                [this, keyword](std::size_t row, SetNetworkOutcome outcome) {
                    // The dispatcher keeps this thread's order, so every row task runs before the
                    // runFinished task posted last.
                    m_dispatcher.post([this, row, keyword, outcome] {
                        // Both addresses are taken before the outcome is recorded into the row, so
                        // the report keeps the address the command went to.
                        const std::string ip(FieldText(m_rows[row].device.ip));
                        std::string newIp = AddressAfter(m_rows[row], keyword, outcome);
                        RecordRowOutcome(m_rows[row], keyword, outcome);
                        m_report.push_back(RowRecord("batch-network", ip, m_rows[row], std::move(newIp)));
                        showRow(row);
                    });
                },
                stop.get(), &records);
            m_dispatcher.post(
                [this, records = std::move(records)]() mutable { runFinished(std::move(records)); });
        });
}

void TGroupIpSetupForm::runFinished(std::vector<std::string> records) {
    // This task was the worker's last act, so the join waits at most for the thread's final
    // return.
    m_runner.join();
    // Appended, so replyRecords gathers the answers of every run this dialog made.
    m_replyRecords.insert(m_replyRecords.end(), std::make_move_iterator(records.begin()),
                          std::make_move_iterator(records.end()));
    setRunning(false);
    m_ui->Button1->setEnabled(m_ui->StaticRadio->isChecked()); // DHCP mode keeps Assign off
    box(Text(MessageEntry::ControlPackageSent) + "\n" + Text(MessageEntry::SearchAgainAfterOneMinute),
        QMessageBox::NoIcon);
    m_ui->OKBtn->setEnabled(true);
}

void TGroupIpSetupForm::restoreApiButton() {
    m_ui->Button2->setText(Item(ItemStringEntry::SendApiCommand));
    m_ui->Button2->setEnabled(true);
}

void TGroupIpSetupForm::Button2Click() {
    // Send API Cmd and OK go off at the click. A refusal or a cancelled sign-in gives back only
    // Send API Cmd, so OK waits for Assign.
    m_ui->Button2->setEnabled(false);
    m_ui->OKBtn->setEnabled(false);
    static constexpr NumberStep kSteps[] = {NumberStep::NoChange, NumberStep::Increment,
                                            NumberStep::Decrement};
    const int stepIndex = m_ui->ComboBox1->currentIndex();
    const std::string command = ToBytes(m_ui->Edit5->text());
    // The step is picked by combo position, as in Button1Click, and any other index gives
    // NoChange. The plan is made for m_rows.size() devices.
    const ApiCommandPlan plan =
        PlanApiCommands(command, ToBytes(m_ui->Edit6->text()),
                        stepIndex >= 0 && stepIndex < 3 ? kSteps[stepIndex] : NumberStep::NoChange,
                        static_cast<int>(m_rows.size()));
    if (plan.refused()) {
        // A plan refuses either with a message entry or with the number that is out of range,
        // shown as the Invalid text with the number in brackets.
        box(plan.refusal ? Text(*plan.refusal)
                         : Text(ItemStringEntry::Invalid) + " - [" + plan.outOfRange->number + "]");
        restoreApiButton();
        return;
    }
    // Unlike a static or DHCP run, every API job asks for the account.
    if (!signIn()) {
        restoreApiButton();
        return;
    }
    m_ui->Button2->setText(Item(ItemStringEntry::SendingCommand));
    setRunning(true);
    std::vector<ApiTarget> targets;
    // One target per row: its index, address, trigger port and plan.commands[i].
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        targets.push_back({static_cast<int>(i), std::string(FieldText(m_rows[i].device.ip)),
                           std::string(FieldText(m_rows[i].device.trigger_port)), plan.commands[i]});
    // Everything the thread reads is copied in. Whether the command resets devices is decided
    // here, from the typed text, before the thread starts.
    m_apiJob = std::thread([this, targets = std::move(targets), numbers = plan.numbers, user = m_UserId,
                            password = m_Password, stop = m_stop, factoryDefault = ResetsDevice(command)] {
        ApiCommandRun run(targets, user, password, WithStoppableWaits({}, stop));
        run.collect([this, &numbers](const WorkerOutcome& outcome) {
            const auto row = static_cast<std::size_t>(outcome.row);
            // The status text is built on the worker thread from the shown reply and this row's
            // number; a row past the plan's numbers gets an empty number.
            m_dispatcher.post([this, row,
                               status = ApiRowStatus(ShownResultText(outcome.text),
                                                     row < numbers.size() ? numbers[row] : "")] {
                m_rows[row].allocation = status;
                m_report.push_back(
                    RowRecord("api", std::string(FieldText(m_rows[row].device.ip)), m_rows[row]));
                showRow(row);
            });
        });
        m_dispatcher.post([this, factoryDefault] { apiJobFinished(factoryDefault); });
    });
}

void TGroupIpSetupForm::apiJobFinished(bool factoryDefault) {
    m_apiJob.join();
    setRunning(false);
    m_ui->Button1->setEnabled(m_ui->StaticRadio->isChecked()); // DHCP mode keeps Assign off
    m_ui->OKBtn->setEnabled(false);                            // Assign gives it back
    // The factory-default warning comes only once the job has ended.
    if (factoryDefault)
        box(Text(MessageEntry::FactoryDefaultRebootWait));
    restoreApiButton();
}

// Each click flips the direction, whether on the same column or another. m_SortDescending starts
// true, so the first click sorts ascending; a click on a second column then sorts it descending.
void TGroupIpSetupForm::StringGrid1MouseUp(int column) {
    if (running())
        return;
    m_SortColumn = column;
    m_SortDescending = !m_SortDescending;
    SortBatchRows(m_rows, m_SortColumn, m_SortDescending);
    showRows();
    QHeaderView& header = *m_ui->StringGrid1->horizontalHeader();
    header.setSortIndicatorShown(true);
    header.setSortIndicator(m_SortColumn, m_SortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

} // namespace zeltra::gui
