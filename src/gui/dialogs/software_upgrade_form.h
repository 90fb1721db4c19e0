#pragma once

// TSoftwareUpgradeForm: uploads a firmware image (firmware mode) or a configuration file (configuration
// mode) to one device or to every selected device. The mode is the caption's: firmware while it contains
// the "Software Upgrade" text. A run reads the file once, signs in once, and lets the progress dialog
// release the device drivers (UpgradeRun) at most 7 at a time; the drivers' statuses come back to the
// window thread through the dispatcher and fill ValueListEditor1.

#include "common/window_dispatcher.h"
#include "upgrade/upgrade_driver.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Ui {
class TSoftwareUpgradeForm;
}

namespace zeltra::gui {

// What the dialog uses of the main window: the remembered credentials and SelectionList.
struct UpgradeFormOwner {
    std::string& rememberedId;
    std::string& rememberedPw;
    bool& rememberMe;
    std::function<void()> clearSelectionList;
};

class TSoftwareUpgradeForm final : public QDialog {
    Q_OBJECT

public:
    // The open-file dialog: the chosen path, or an empty text when the user cancelled. Tests answer it.
    using FileChooser = std::function<QString(QWidget* parent, const QString& filter)>;
    static void SetFileChooser(FileChooser chooser);

    // Shows the current language (section "SoftwareUpgradeForm"), titles the list's columns.
    TSoftwareUpgradeForm(QWidget* owner, UpgradeFormOwner link);
    // Clears the main window's SelectionList.
    ~TSoftwareUpgradeForm() override;

    // The captions of the mode.
    void setMode(UpgradeMode mode);
    UpgradeMode mode() const;

    // Several devices: the list with one "Available" row each, the wide layout. Returns the count.
    void setDevices(std::vector<UpgradeTarget> devices);
    // Devices of the selection the upload is not for, (ip, model) each: listed below the others as
    // skipped, never sent anything. Call after setDevices.
    void setSkippedDevices(const std::vector<std::pair<std::string, std::string>>& devices);
    // One device (its ip in IpLabel; both empty when no device matched the command row).
    void setSingleDevice(const std::string& ip, const std::string& port);

    // Choose the file.
    void Button1Click();
    // Run.
    void UpgradeBtnClick();

    // Whether the last run had a device that took the file.
    bool anySuccess() const { return m_anySuccess; }

private:
    bool multi() const { return !m_devices.empty(); }
    void resetFile();
    void setStatus(std::size_t device, const std::string& text);
    void runDevices(const std::string& user, const std::string& password);

    std::unique_ptr<Ui::TSoftwareUpgradeForm> m_ui;
    UpgradeFormOwner m_owner;
    std::vector<UpgradeTarget> m_devices; // the device list of a several-device run
    std::string m_singlePort;
    bool m_anySuccess = false;
    // Last: statuses still queued when the dialog goes are dropped with it.
    WindowDispatcher m_dispatcher;
};

} // namespace zeltra::gui
