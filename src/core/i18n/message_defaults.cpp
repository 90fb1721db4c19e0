#include "i18n/message_defaults.h"

namespace zeltra {

namespace {

// The texts are the program's own, spelling included.
constexpr DefaultEntry kMessages[] = {
    {0, "Username or password Error."},
    {1, "ID is required."},
    {12, "FW ver. is too old to upload module.bin / switch.bin / main.bin."},
    {13, "File Error."},
    {14,
     "Camera(s) will require 5~10 mins to reboot if upgrade process has been completed successfully. Do not "
     "unplug the power during the process, it may cause damage."},
    {15, "Could not allocate memory."},
    {16, "Invalid file!"},
    {17,
     "DHCP will automatically allocate available IP addresses and apply them to all devices displayed in the "
     "grid table."},
    {18, "Please click OK to contiue or CANCEL to terminate this process."},
    {19, "Please check to see if there are still blanks need to be filled."},
    {20, "Has IP address conflict, please check."},
    {21, "IP address conflict"},
    {22, "Factory default need to wait a few seconds to reboot system."},
    {23, "Command can not be null."},
    {24, "Here supports only one %d."},
    {25, "Please insert a number to replace %d"},
    {26, "Number is too small to send cmd."},
    {27, "Please check username & password."},
    {28, "Control package Error."},
    {29, "Please check setting."},
    {30, "Control package sent."},
    {31, "Please try to re-search the device after one minute."},
    {32, "Failed to send the control package."},
    {33, "Please specify the network type first."},
    {34,
     "Camera(s) will require 5~10 mins to reboot if restart process has been completed successfully. Do not "
     "unplug the power during the process, it may cause damage."},
    {35,
     "Camera(s) will require 5~10 mins to reboot if factory default process has been completed successfully. "
     "Do not unplug the power during the process, it may cause damage."},
    {36, "Invalid Netmask."},
    {37, "Invalid Gateway."},
    {38, "Invalid DNS."},
    {39, "Receive buffer is full."},
};

constexpr DefaultEntry kItemStrings[] = {
    {0, "Notice"},
    {1, "Warning"},
    {2, "Number"},
    {3, "Date/Time"},
    {4, "Error"},
    {5, "Zeltra"},
    {6, "Search Upnp..."},
    {7, "Searching..."},
    {8, "Model"},
    {9, "Project"},
    {10, "Name"},
    {11, "Port"},
    {12, "Netmask"},
    {13, "MAC"},
    {14, "Firmware"},
    {15, "0 device(s) found!"},
    {16, "device(s) found!"},
    {17, "<Customized>"},
    {18, "TCP"},
    {19, "ALL"},
    {20, "Please Insert the ID/PW:"},
    {21, "Get FW Ver."},
    {22, "Getting Ver..."},
    {23, "Software Upgrade"},
    {24, "Upgrade"},
    {25, "Upload the binary file"},
    {26, "Click the upgrade button to start the upgrade process"},
    {27, "Config Upload"},
    {28, "Upload"},
    {29, "Upload the config file"},
    {30, "Click the upload button to start the upgrade process"},
    {31, "Cameras selected."},
    {32,
     "Cameras are about to be upgraded. Please make sure all of the selected units are of the same project "
     "before continuing with the upgrade process."},
    {33, "Verifying..."},
    {34, "Uploading..."},
    {35, "Login failed!"},
    {36, "No file selected."},
    {37, "Upload finished!"},
    {38, "Upload failed!"},
    {39, "Upload expired!"},
    {40, "Command Error."},
    {41, "Successfully allocated."},
    {42, "Failed to be allocated."},
    {43, "No."},
    {44, "Gateway"},
    {45, "DNS"},
    {46, "Static IP Allocation"},
    {47, "DHCP Allocation Status"},
    {48, "Send API Cmd"},
    {49, "Sending Cmd..."},
    {50, "IP"},
    {51, "Available"},
    {52, "Batch Network Setup"},
    {53, "Network Setup"},
    {54, "OK"},
    {55, "Invalid"},
    {56, "Short"},
    {57, "Middle"},
    {58, "Long"},
    {59, "Log in"},
    {60, "Keep me Signed-In"},
    {61, "NoChange"},
    {62, "IP Address"},
    {63, "Update Status"},
};

} // namespace

std::span<const DefaultEntry> DefaultMessageEntries() {
    return kMessages;
}
std::span<const DefaultEntry> DefaultItemStringEntries() {
    return kItemStrings;
}

} // namespace zeltra
