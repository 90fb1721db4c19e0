#pragma once

// TSoftwareUpgradeForm: uploads a firmware image (firmware mode) or a configuration file (configuration
// mode) to one device or to every selected device. The mode is the caption's: firmware while it contains
// the "Software Upgrade" text. A run reads the file once, signs in once, and drives an UpgradeSession (as
// zeltra-cli does) whose drivers the progress dialog lets go at most 7 at a time; each device's state and
// result come back to the window thread through the dispatcher and fill ValueListEditor1. With "Check the
// version after the reboot" ticked (firmware mode), every device that took the image is asked its version
// again until it is back, and its status and the grid's Firmware column say what it came back with.
// "Save report..." writes what the last run did to each device.

#include "common/window_dispatcher.h"
#include "report/run_report.h"
#include "upgrade/upgrade_driver.h"
#include "upgrade/upgrade_session.h"
#include "upgrade/version_verdict.h"

#include <QDialog>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TSoftwareUpgradeForm;
}

namespace zeltra::gui {

// What the dialog uses of the main window: the remembered credentials, SelectionList, the grid.
struct UpgradeFormOwner {
    std::string& rememberedId;
    std::string& rememberedPw;
    bool& rememberMe;
    bool& verifyUpgrade; // "Check the version after the reboot", kept in the settings file
    std::function<void()> clearSelectionList;
    // A device is back after the upgrade with this version (window thread).
    std::function<void(const std::string& ip, const std::string& mac, const std::string& version)>
        versionRead;
};

// A device of the run, with its MAC for the report (empty when unknown) and its model for the sign-in.
struct UpgradeDevice {
    UpgradeTarget target;
    std::string mac;
    std::string model;
};

// A device of the selection the upload is not for.
struct SkippedUpgradeDevice {
    std::string ip;
    std::string mac;
    std::string model;
};

class TSoftwareUpgradeForm final : public QDialog {
    Q_OBJECT

public:
    // How long a device is waited for after its upload (VersionWatch's limit); tests shorten it.
    static void SetVerifyLimit(std::chrono::milliseconds limit);

    // Shows the current language (section "SoftwareUpgradeForm"), titles the list's columns.
    TSoftwareUpgradeForm(QWidget* owner, UpgradeFormOwner link);
    // Clears the main window's SelectionList.
    ~TSoftwareUpgradeForm() override;

    // The captions of the mode.
    void setMode(UpgradeMode mode);
    UpgradeMode mode() const;

    // Several devices: the list with one "Available" row each, the wide layout.
    void setDevices(std::vector<UpgradeDevice> devices);
    // Devices of the selection the upload is not for: listed below the others as skipped, never sent
    // anything. Call after setDevices.
    void setSkippedDevices(std::vector<SkippedUpgradeDevice> devices);
    // One device (its ip in IpLabel; all empty when no device matched the command row).
    void setSingleDevice(const UpgradeDevice& device);

    // Choose the file.
    void Button1Click();
    // Run.
    void UpgradeBtnClick();
    // Write the last run's report.
    void SaveReportBtnClick();

    // Whether the last run had a device that took the file.
    bool anySuccess() const { return m_anySuccess; }

private:
    bool multi() const { return !m_devices.empty(); }
    void resetFile();
    void setStatus(std::size_t device, const QString& text);
    // The devices of a run: the list's, or the one device.
    std::vector<UpgradeDevice> runDevices() const;
    void run(const std::string& user, const std::string& password);
    // The session of a run, without its progress and boxes.
    UpgradeSessionPlan sessionPlan(const std::vector<UpgradeDevice>& devices,
                                   std::shared_ptr<const UploadImage> image, const std::string& user,
                                   const std::string& password, bool verify) const;
    // A run whose file cannot be read: every device failed, nothing was sent.
    void refuseRun(const std::string& error, bool verify, std::vector<ReportRecord> skipped);
    // The records of the skipped devices, stamped as the run starts.
    std::vector<ReportRecord> skippedRecords(bool verify) const;
    void deviceEnded(std::size_t device, const UpgradeResult& result);
    void versionCameBack(std::size_t device, const VersionVerdict& verdict);
    // Once the progress dialog has closed: the boxes of the run, and a single device's result.
    void tellRunEnd(const UpgradeSession& session);

    std::unique_ptr<Ui::TSoftwareUpgradeForm> m_ui;
    UpgradeFormOwner m_owner;
    std::vector<UpgradeDevice> m_devices; // the device list of a several-device run
    std::vector<SkippedUpgradeDevice> m_skipped;
    UpgradeDevice m_single;
    QString m_path; // the chosen file as the file dialog gave it; File shows it in the system's own way
    bool m_anySuccess = false;
    // Of the last run: each device's record, and its status line as it ended.
    std::vector<ReportRecord> m_report;
    std::vector<std::string> m_statusTexts;
    // Last: statuses still queued when the dialog goes are dropped with it.
    WindowDispatcher m_dispatcher;
};

} // namespace zeltra::gui
