#include "dialogs/software_upgrade_form.h"

#include "common/message_box_service.h"
#include "common/qt_text.h"
#include "common/worker_message_boxes.h"
#include "dialogs/progress_bar_form.h"
#include "dialogs/sign_in_form.h"
#include "i18n/apply_language.h"
#include "i18n/localisation.h"
#include "i18n/message_entries.h"
#include "ui_software_upgrade_form.h"
#include "upgrade/upgrade_run.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTableWidgetItem>
#include <optional>

namespace zeltra::gui {

namespace {

constexpr int kMultiWidth = 590;
constexpr int kSingleWidth = 370;
constexpr int kMultiFileWidth = 250;
constexpr int kMultiListWidth = 200;

// The devices' own names for their images; a pattern with a blank has "?" in its place, since the
// file dialog splits patterns at blanks. "All files" keeps a user with another name from being stuck.
constexpr const char* kFirmwareFilter =
    "Upgrade Files (uImage cameraFw userland.jffs2 var* System?Firmware Camera?Firmware Application?Firmware "
    "Camera?Details uImage_userland* Complete?Update userland.img mcu*.bin switch*.bin module*.bin main*.bin "
    "module*.img *.*.*.* ptz*.bin V*_FW_* module_firmware*.bin module_param*.bin *.bin *.img *.fw *.pkg "
    "*.rom "
    "*.dav *.tar *.tgz *.upg firmware*);;All files (*)";
constexpr const char* kConfigFilter = "Config Files (config_file*);;All files (*)";

QString Item(ItemStringEntry entry) {
    return ToQString(Text(entry));
}

TSoftwareUpgradeForm::FileChooser& Chooser() {
    static TSoftwareUpgradeForm::FileChooser chooser = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    };
    return chooser;
}

void Warn(QWidget* parent, const QString& text) {
    ShowMessageBox({parent, text, Item(ItemStringEntry::Warning), QMessageBox::Warning, QMessageBox::Ok});
}

} // namespace

void TSoftwareUpgradeForm::SetFileChooser(FileChooser chooser) {
    Chooser() = std::move(chooser);
}

TSoftwareUpgradeForm::TSoftwareUpgradeForm(QWidget* owner, UpgradeFormOwner link)
    : QDialog(owner), m_ui(std::make_unique<Ui::TSoftwareUpgradeForm>()), m_owner(std::move(link)) {
    m_ui->setupUi(this);
    m_ui->ValueListEditor1->setHorizontalHeaderLabels(
        {Item(ItemStringEntry::IpAddress), Item(ItemStringEntry::UpdateStatus)});
    m_ui->ValueListEditor1->hide();
    m_ui->GroupBox1->hide();
    connect(m_ui->Button1, &QPushButton::clicked, this, &TSoftwareUpgradeForm::Button1Click);
    connect(m_ui->UpgradeBtn, &QPushButton::clicked, this, &TSoftwareUpgradeForm::UpgradeBtnClick);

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
}

UpgradeMode TSoftwareUpgradeForm::mode() const {
    return windowTitle().contains(Item(ItemStringEntry::SoftwareUpgrade)) ? UpgradeMode::Firmware
                                                                          : UpgradeMode::Config;
}

void TSoftwareUpgradeForm::setDevices(std::vector<UpgradeTarget> devices) {
    m_devices = std::move(devices);
    m_ui->Label8->setText(
        QStringLiteral("%1 %2").arg(m_devices.size()).arg(Item(ItemStringEntry::CamerasSelected)));
    resize(kMultiWidth, height());
    m_ui->File->setFixedWidth(kMultiFileWidth);
    m_ui->ValueListEditor1->setFixedWidth(kMultiListWidth);
    m_ui->GroupBox1->show();
    m_ui->ValueListEditor1->show();
    QTableWidget& list = *m_ui->ValueListEditor1;
    list.setRowCount(static_cast<int>(m_devices.size()));
    for (std::size_t i = 0; i < m_devices.size(); ++i) {
        list.setItem(static_cast<int>(i), 0, new QTableWidgetItem(DeviceText(m_devices[i].ip)));
        list.setItem(static_cast<int>(i), 1, new QTableWidgetItem(Item(ItemStringEntry::Available)));
    }
}

void TSoftwareUpgradeForm::setSkippedDevices(
    const std::vector<std::pair<std::string, std::string>>& devices) {
    QTableWidget& list = *m_ui->ValueListEditor1;
    // Below the devices of the run, whose rows are numbered as the run numbers them.
    for (const auto& [ip, model] : devices) {
        const int row = list.rowCount();
        list.setRowCount(row + 1);
        list.setItem(row, 0, new QTableWidgetItem(DeviceText(ip)));
        list.setItem(row, 1,
                     new QTableWidgetItem(QStringLiteral("%1 (%2)").arg(
                         Item(ItemStringEntry::SkippedNotForDevice), DeviceText(model))));
    }
}

void TSoftwareUpgradeForm::setSingleDevice(const std::string& ip, const std::string& port) {
    m_devices.clear();
    m_ui->IpLabel->setText(DeviceText(ip));
    m_singlePort = port;
    resize(kSingleWidth, height());
}

void TSoftwareUpgradeForm::resetFile() {
    m_ui->File->clear();
    m_ui->FileEditLabel->setText(Item(ItemStringEntry::NoFileSelected));
}

void TSoftwareUpgradeForm::Button1Click() {
    const bool firmware = mode() == UpgradeMode::Firmware;
    const QString path = Chooser()(this, QString::fromLatin1(firmware ? kFirmwareFilter : kConfigFilter));
    if (path.isEmpty())
        return;
    const std::string name = BareFileName(ToBytes(path));
    m_ui->File->setText(path);
    m_ui->FileEditLabel->setText(ToQString(name));
    if (!firmware && !IsConfigFileName(name)) {
        Warn(this, ToQString(Text(MessageEntry::FileError)));
        resetFile();
    }
}

void TSoftwareUpgradeForm::setStatus(std::size_t device, const std::string& text) {
    if (QTableWidgetItem* item = m_ui->ValueListEditor1->item(static_cast<int>(device), 1))
        item->setText(ToQString(text));
}

void TSoftwareUpgradeForm::UpgradeBtnClick() {
    m_ui->UpgradeBtn->setEnabled(false);
    if (m_ui->FileEditLabel->text() == Item(ItemStringEntry::NoFileSelected)) {
        Warn(this, Item(ItemStringEntry::NoFileSelected));
    } else {
        TSignInForm signIn(this);
        signIn.setServer(ToBytes(m_ui->IpLabel->text()));
        signIn.prefillAccount(m_owner.rememberMe, m_owner.rememberedId, m_owner.rememberedPw);
        if (multi())
            signIn.hidePrompt();
        const bool confirmed = signIn.exec() == QDialog::Accepted;
        m_owner.rememberMe = signIn.rememberMe();
        if (confirmed) {
            m_owner.rememberedId = signIn.user();
            m_owner.rememberedPw = signIn.password();
            runDevices(m_owner.rememberedId, m_owner.rememberedPw);
        }
    }
    m_ui->UpgradeBtn->setEnabled(true);
    if (m_owner.clearSelectionList)
        m_owner.clearSelectionList();
}

void TSoftwareUpgradeForm::runDevices(const std::string& user, const std::string& password) {
    m_anySuccess = false;
    // The file is read once, now: nothing is sent when it cannot be had.
    const UploadImageRead read = ReadUploadImage(ToBytes(m_ui->File->text()));
    if (!read.image) {
        for (std::size_t i = 0; i < m_devices.size(); ++i)
            setStatus(i, Text(ItemStringEntry::UploadFailed));
        const DeviceMessage box = ImageRefusedMessage(read.error);
        Warn(this, ToQString(box.text));
        return;
    }

    TProgressBarForm progress(this);
    WorkerMessageBoxes boxes(m_dispatcher, this);
    UpgradeRunPlan plan;
    plan.devices =
        multi() ? m_devices : std::vector<UpgradeTarget>{{ToBytes(m_ui->IpLabel->text()), m_singlePort}};
    plan.image = read.image;
    plan.mode = mode();
    plan.user = user;
    plan.password = password;
    plan.multi = multi();
    plan.progress = &progress;
    plan.options.messages = boxes.sink();
    std::optional<UpgradeResult> singleOutcome;
    UpgradeRun run(std::move(plan), [this, &singleOutcome](std::size_t device, const UpgradeResult& outcome) {
        if (multi())
            m_dispatcher.post(
                [this, device, outcome] { setStatus(device, UpgradeStatusText(outcome, true)); });
        else
            singleOutcome = outcome; // read once the run has ended
    });
    if (multi())
        progress.setMultiRun(run.threads());
    else
        progress.setSingleRun(*run.threads().front());
    progress.exec();

    // Every driver has ended; the last statuses may still wait in the queue behind the dialog's closing.
    QCoreApplication::sendPostedEvents(&m_dispatcher, QEvent::MetaCall);
    for (const DeviceMessage& box : run.gatheredMessages())
        ShowMessageBox({this, MessageWithDeviceText(box.text), ToQString(box.caption), BoxIcon(box.icon),
                        QMessageBox::Ok});
    if (singleOutcome)
        ShowMessageBox({this, ToQString(UpgradeStatusText(*singleOutcome, false)), QString(),
                        QMessageBox::NoIcon, QMessageBox::Ok});
    m_anySuccess = run.anySuccess();
    if (m_anySuccess)
        ShowMessageBox({this, ToQString(Text(MessageEntry::UpgradeRebootWarning)),
                        Item(ItemStringEntry::Warning), QMessageBox::Information, QMessageBox::Ok});
}

} // namespace zeltra::gui
