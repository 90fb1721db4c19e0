#include "dialogs/software_upgrade_form.h"

#include "common/file_chooser_service.h"
#include "common/message_box_service.h"
#include "common/qt_text.h"
#include "common/save_report.h"
#include "common/worker_message_boxes.h"
#include "dialogs/progress_bar_form.h"
#include "dialogs/sign_in_form.h"
#include "i18n/apply_language.h"
#include "i18n/localisation.h"
#include "i18n/message_entries.h"
#include "ui_software_upgrade_form.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QScreen>
#include <QStyle>
#include <QTableWidgetItem>
#include <algorithm>
#include <optional>

namespace zeltra::gui {

namespace {

// Room for the title bar the window manager adds above a dialog, which a dialog not yet shown does not
// count in its frame.
constexpr int kTitleBarHeight = 40;

// The devices' own names for their images; a pattern with a blank has "?" in its place, since the
// file dialog splits patterns at blanks. The dialog shows only the filter's name, which stays short.
constexpr const char* kFirmwarePatterns =
    "uImage cameraFw userland.jffs2 var* System?Firmware Camera?Firmware Application?Firmware Camera?Details "
    "uImage_userland* Complete?Update userland.img mcu*.bin switch*.bin module*.bin main*.bin module*.img "
    "*.*.*.* ptz*.bin V*_FW_* module_firmware*.bin module_param*.bin *.bin *.img *.fw *.pkg *.rom *.dav "
    "*.tar *.tgz *.upg firmware*";
constexpr const char* kConfigPatterns = "config_file*";

QString Item(ItemStringEntry entry) {
    return ToQString(Text(entry));
}

std::chrono::milliseconds& VerifyLimit() {
    static std::chrono::milliseconds limit = kDefaultVerifyLimit;
    return limit;
}

std::string Now() {
    return ReportTime(std::chrono::system_clock::now());
}

// The file types of the open-file dialog: the images the devices take, then "All files", which keeps a
// user whose file has another name from being stuck.
QStringList FileFilters(UpgradeMode mode) {
    const bool firmware = mode == UpgradeMode::Firmware;
    return {QStringLiteral("%1 (%2)").arg(
                Item(firmware ? ItemStringEntry::FirmwareFiles : ItemStringEntry::ConfigFiles),
                QLatin1String(firmware ? kFirmwarePatterns : kConfigPatterns)),
            QStringLiteral("%1 (*)").arg(Item(ItemStringEntry::AllFiles))};
}

// The run's dialog goes below the upgrade dialog, or above it when the screen has no room below, so that
// the list's statuses stay in sight while the run goes on; on a screen with room for neither it stays
// where the system puts it.
void PlaceBeside(QDialog& dialog, const QWidget& owner) {
    const QRect screen = owner.screen()->availableGeometry();
    const QRect frame = owner.frameGeometry();
    dialog.adjustSize();
    const int height = dialog.height() + kTitleBarHeight;
    const int x = std::max(
        screen.left(), std::min(frame.center().x() - dialog.width() / 2, screen.right() - dialog.width()));
    if (frame.bottom() + height <= screen.bottom())
        dialog.move(x, frame.bottom() + 1);
    else if (frame.top() - height >= screen.top())
        dialog.move(x, frame.top() - height);
}

// The progress dialog ticks the session and, when it reads versions back, waits for them.
void Follow(TProgressBarForm& progress, UpgradeSession& session) {
    progress.setRun([&session] { return session.tickRun(); });
    if (session.readsVersions())
        progress.setAfterRunWait({[&session] { return session.waitVersions(std::chrono::milliseconds(0)); },
                                  [&session] { session.cancel(); }});
    // Before the wait for the versions, which can last minutes: a user told only afterwards may have
    // pulled the power of a device writing its flash.
    progress.setRunEndedHandler([&progress, &session] {
        if (session.anySuccess())
            ShowMessageBox({&progress,
                            ToQString(CountText(session.size(), MessageEntry::UpgradeRebootWarningOne,
                                                MessageEntry::UpgradeRebootWarning)),
                            Item(ItemStringEntry::Warning), QMessageBox::Information, QMessageBox::Ok});
    });
}

void Warn(QWidget* parent, const QString& text) {
    ShowMessageBox({parent, text, Item(ItemStringEntry::Warning), QMessageBox::Warning, QMessageBox::Ok});
}

} // namespace

void TSoftwareUpgradeForm::SetVerifyLimit(std::chrono::milliseconds limit) {
    VerifyLimit() = limit;
}

TSoftwareUpgradeForm::TSoftwareUpgradeForm(QWidget* owner, UpgradeFormOwner link)
    : QDialog(owner), m_ui(std::make_unique<Ui::TSoftwareUpgradeForm>()), m_owner(std::move(link)) {
    m_ui->setupUi(this);
    QTableWidget& list = *m_ui->ValueListEditor1;
    list.setHorizontalHeaderLabels({Item(ItemStringEntry::IpAddress), Item(ItemStringEntry::UpdateStatus)});
    // A status is read whole in the list: it wraps in the room its column has, which is at least its
    // title's, beside an address column as wide as its texts.
    QHeaderView& titles = *list.horizontalHeader();
    titles.setSectionResizeMode(0, QHeaderView::ResizeToContents);
    titles.setSectionResizeMode(1, QHeaderView::Stretch);
    list.setWordWrap(true);
    list.verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    const QFontMetrics metrics = list.fontMetrics();
    const int addressRoom =
        std::max(titles.sectionSizeHint(0), metrics.horizontalAdvance(QStringLiteral("000.000.000.000")) +
                                                2 * metrics.averageCharWidth());
    list.setMinimumWidth(addressRoom + 2 * titles.sectionSizeHint(1) + 2 * list.frameWidth() +
                         list.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    list.hide();
    m_ui->GroupBox1->hide();
    connect(m_ui->Button1, &QPushButton::clicked, this, &TSoftwareUpgradeForm::Button1Click);
    connect(m_ui->UpgradeBtn, &QPushButton::clicked, this, &TSoftwareUpgradeForm::UpgradeBtnClick);
    connect(m_ui->SaveReportBtn, &QPushButton::clicked, this, &TSoftwareUpgradeForm::SaveReportBtnClick);
    m_ui->VerifyBox->setChecked(m_owner.verifyUpgrade);
    connect(m_ui->VerifyBox, &QCheckBox::toggled, this,
            [this](bool checked) { m_owner.verifyUpgrade = checked; });

    const std::string language = CurrentLanguage().name;
    ApplyLanguageToForm(language, *this);
    LoadMessageTables(language);
    resetFile();
}

TSoftwareUpgradeForm::~TSoftwareUpgradeForm() {
    if (m_owner.clearSelectionList)
        m_owner.clearSelectionList();
}

void TSoftwareUpgradeForm::setMode(UpgradeMode mode) {
    const bool firmware = mode == UpgradeMode::Firmware;
    setWindowTitle(Item(firmware ? ItemStringEntry::SoftwareUpgrade : ItemStringEntry::ConfigUpload));
    m_ui->UpgradeBtn->setText(Item(firmware ? ItemStringEntry::Upgrade : ItemStringEntry::Upload));
    m_ui->Label4->setText(
        Item(firmware ? ItemStringEntry::UploadBinaryFile : ItemStringEntry::UploadConfigFile));
    m_ui->Label6->setText(
        Item(firmware ? ItemStringEntry::ClickUpgradeToStart : ItemStringEntry::ClickUploadToStart));
    // A configuration leaves the firmware as it was: there is no version to check.
    m_ui->VerifyBox->setVisible(firmware);
}

UpgradeMode TSoftwareUpgradeForm::mode() const {
    return windowTitle().contains(Item(ItemStringEntry::SoftwareUpgrade)) ? UpgradeMode::Firmware
                                                                          : UpgradeMode::Config;
}

void TSoftwareUpgradeForm::setDevices(std::vector<UpgradeDevice> devices) {
    m_devices = std::move(devices);
    m_ui->Label8->setText(QStringLiteral("%1 %2")
                              .arg(m_devices.size())
                              .arg(ToQString(CountText(m_devices.size(), ItemStringEntry::CameraSelected,
                                                       ItemStringEntry::CamerasSelected))));
    m_ui->GroupBox1->show();
    m_ui->ValueListEditor1->show();
    QTableWidget& list = *m_ui->ValueListEditor1;
    list.setRowCount(static_cast<int>(m_devices.size()));
    for (std::size_t i = 0; i < m_devices.size(); ++i) {
        list.setItem(static_cast<int>(i), 0, new QTableWidgetItem(DeviceText(m_devices[i].target.ip)));
        list.setItem(static_cast<int>(i), 1, new QTableWidgetItem(Item(ItemStringEntry::Available)));
    }
}

void TSoftwareUpgradeForm::setSkippedDevices(std::vector<SkippedUpgradeDevice> devices) {
    m_skipped = std::move(devices);
    QTableWidget& list = *m_ui->ValueListEditor1;
    // Below the devices of the run, whose rows are numbered as the run numbers them.
    for (const SkippedUpgradeDevice& device : m_skipped) {
        const int row = list.rowCount();
        list.setRowCount(row + 1);
        list.setItem(row, 0, new QTableWidgetItem(DeviceText(device.ip)));
        list.setItem(row, 1,
                     new QTableWidgetItem(QStringLiteral("%1 (%2)").arg(
                         Item(ItemStringEntry::SkippedNotForDevice), DeviceText(device.model))));
    }
}

void TSoftwareUpgradeForm::setSingleDevice(const UpgradeDevice& device) {
    m_devices.clear();
    m_single = device;
    m_ui->IpLabel->setText(DeviceText(device.target.ip));
}

void TSoftwareUpgradeForm::resetFile() {
    m_path.clear();
    m_ui->File->clear();
    m_ui->FileEditLabel->setText(Item(ItemStringEntry::NoFileSelected));
}

void TSoftwareUpgradeForm::Button1Click() {
    const bool firmware = mode() == UpgradeMode::Firmware;
    FileChooserRequest request;
    request.parent = this;
    request.choice = FileChoice::Open;
    request.filters = FileFilters(mode());
    request.options = QFileDialog::HideNameFilterDetails;
    const QString path = ChooseFile(request).path;
    if (path.isEmpty())
        return;
    const std::string name = BareFileName(ToBytes(path));
    m_path = path;
    m_ui->File->setText(QDir::toNativeSeparators(path));
    m_ui->FileEditLabel->setText(ToQString(name));
    if (!firmware && !IsConfigFileName(name)) {
        Warn(this, ToQString(Text(MessageEntry::FileError)));
        resetFile();
    }
}

void TSoftwareUpgradeForm::setStatus(std::size_t device, const QString& text) {
    QTableWidgetItem* item = m_ui->ValueListEditor1->item(static_cast<int>(device), 1);
    if (!item)
        return;
    item->setText(text);
}

void TSoftwareUpgradeForm::UpgradeBtnClick() {
    m_ui->UpgradeBtn->setEnabled(false);
    if (m_ui->FileEditLabel->text() == Item(ItemStringEntry::NoFileSelected)) {
        Warn(this, Item(ItemStringEntry::NoFileSelected));
    } else {
        TSignInForm signIn(this);
        if (multi())
            signIn.setDeviceCount(m_devices.size());
        else
            signIn.setDevice(m_single.model, m_single.target.ip);
        signIn.prefillAccount(m_owner.rememberMe, m_owner.rememberedId, m_owner.rememberedPw);
        if (multi())
            signIn.hidePrompt();
        if (signIn.exec() == QDialog::Accepted) {
            m_owner.rememberMe = signIn.rememberMe();
            m_owner.rememberedId = signIn.user();
            m_owner.rememberedPw = signIn.password();
            run(m_owner.rememberedId, m_owner.rememberedPw);
        }
    }
    m_ui->UpgradeBtn->setEnabled(true);
    if (m_owner.clearSelectionList)
        m_owner.clearSelectionList();
}

void TSoftwareUpgradeForm::SaveReportBtnClick() {
    SaveReport(this, m_report);
}

std::vector<UpgradeDevice> TSoftwareUpgradeForm::runDevices() const {
    return multi() ? m_devices : std::vector<UpgradeDevice>{m_single};
}

std::vector<ReportRecord> TSoftwareUpgradeForm::skippedRecords(bool verify) const {
    std::vector<ReportRecord> records;
    for (const SkippedUpgradeDevice& device : m_skipped) {
        records.push_back({Now(), UpgradeOperation(mode()), device.ip, device.mac,
                           Text(ItemStringEntry::SkippedNotForDevice), std::nullopt});
        if (verify)
            records.back().verify =
                ReportVerify{VersionShown(std::nullopt), {}, std::string(VerifyKey(VerifyOutcome::Skipped))};
    }
    return records;
}

void TSoftwareUpgradeForm::deviceEnded(std::size_t device, const UpgradeResult& result) {
    const std::string text = UpgradeStatusText(result, multi());
    m_statusTexts[device] = text;
    if (multi())
        setStatus(device, ToQString(text));
}

void TSoftwareUpgradeForm::versionCameBack(std::size_t device, const VersionVerdict& verdict) {
    // The versions are the devices' own text.
    const QString shown = QStringLiteral("%1 - %2").arg(ToQString(m_statusTexts[device]),
                                                        DeviceText(VerifyStatusText(verdict)));
    if (multi())
        setStatus(device, shown);
    const UpgradeDevice& upgraded = multi() ? m_devices[device] : m_single;
    if (!verdict.after.empty() && m_owner.versionRead)
        m_owner.versionRead(upgraded.target.ip, upgraded.mac, verdict.after);
}

void TSoftwareUpgradeForm::refuseRun(const std::string& error, bool verify,
                                     std::vector<ReportRecord> skipped) {
    const std::vector<UpgradeDevice> devices = runDevices();
    UpgradeEnd failed;
    failed.time = Now();
    m_report.clear();
    for (std::size_t i = 0; i < devices.size(); ++i) {
        deviceEnded(i, failed.result);
        m_report.push_back(UpgradeRecord(mode(), devices[i].target.ip, devices[i].mac, failed, verify));
    }
    m_report.insert(m_report.end(), skipped.begin(), skipped.end());
    Warn(this, ToQString(ImageRefusedMessage(error).text));
}

UpgradeSessionPlan TSoftwareUpgradeForm::sessionPlan(const std::vector<UpgradeDevice>& devices,
                                                     std::shared_ptr<const UploadImage> image,
                                                     const std::string& user, const std::string& password,
                                                     bool verify) const {
    UpgradeSessionPlan plan;
    for (const UpgradeDevice& device : devices) {
        plan.run.devices.push_back(device.target);
        plan.macs.push_back(device.mac);
    }
    plan.run.image = std::move(image);
    plan.run.mode = mode();
    plan.run.user = user;
    plan.run.password = password;
    plan.run.multi = multi();
    if (verify)
        plan.verifyLimit = VerifyLimit();
    return plan;
}

void TSoftwareUpgradeForm::run(const std::string& user, const std::string& password) {
    m_anySuccess = false;
    const std::vector<UpgradeDevice> devices = runDevices();
    // A configuration leaves the firmware as it was: there is no version to check.
    const bool verify = mode() == UpgradeMode::Firmware && m_ui->VerifyBox->isChecked();
    std::vector<ReportRecord> skipped = skippedRecords(verify);
    m_statusTexts.assign(devices.size(), std::string());
    m_ui->SaveReportBtn->setEnabled(true);

    // The file is read once, now: nothing is sent when it cannot be had.
    const UploadImageRead read = ReadUploadImage(ToBytes(m_path));
    if (!read.image) {
        refuseRun(read.error, verify, std::move(skipped));
        return;
    }

    TProgressBarForm progress(this);
    if (multi())
        progress.setDeviceStateHandler(
            [this](std::size_t device, const std::string& text) { setStatus(device, ToQString(text)); });
    WorkerMessageBoxes boxes(m_dispatcher, this);
    UpgradeSessionPlan plan = sessionPlan(devices, read.image, user, password, verify);
    plan.run.progress = &progress;
    plan.run.options.messages = boxes.sink();
    // Destroyed before the progress dialog: its last verdicts still find the dialog. A result is queued
    // before the watch can give its verdict.
    UpgradeSession session(std::move(plan),
                           {[this](std::size_t device, const UpgradeResult& result) {
                                m_dispatcher.post([this, device, result] { deviceEnded(device, result); });
                            },
                            [this, &progress](std::size_t device, const VersionVerdict& verdict) {
                                m_dispatcher.post(
                                    [this, device, verdict] { versionCameBack(device, verdict); });
                                progress.afterRunProgressed();
                            }});
    Follow(progress, session);
    if (multi())
        PlaceBeside(progress, *this);
    progress.exec();

    // Every driver has ended and every version is in; the last of them may still wait in the queue
    // behind the dialog's closing.
    QCoreApplication::sendPostedEvents(&m_dispatcher, QEvent::MetaCall);
    m_report = session.records();
    m_report.insert(m_report.end(), skipped.begin(), skipped.end());
    tellRunEnd(session);
    m_anySuccess = session.anySuccess();
}

void TSoftwareUpgradeForm::tellRunEnd(const UpgradeSession& session) {
    for (const DeviceMessage& box : session.gatheredMessages())
        ShowMessageBox({this, MessageWithDeviceText(box.text), ToQString(box.caption), BoxIcon(box.icon),
                        QMessageBox::Ok});
    if (multi())
        return;
    const UpgradeEnd& end = session.end(0);
    QString text = ToQString(m_statusTexts.front());
    if (end.watched)
        text += QLatin1Char('\n') + DeviceText(VerifyStatusText(end.verdict));
    ShowMessageBox({this, text, QString(), QMessageBox::NoIcon, QMessageBox::Ok});
}

} // namespace zeltra::gui
