// zeltra-cli: the scripting front end over the same core services as the desktop program.

#include "console.h"
#include "device_command.h"
#include "net/socket.h"
#include "network_command.h"
#include "search_command.h"
#include "upgrade_command.h"
#include "upnp_info_command.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: zeltra-cli COMMAND [OPTIONS]\n"
    "commands:\n"
    "  search            find devices on the local network or through a relay device\n"
    "  fw-version        read the firmware version of devices\n"
    "  restart           restart devices\n"
    "  factory-default   reset devices to their factory settings\n"
    "  api               send one HTTP API command to devices\n"
    "  upgrade           upload a firmware image to devices\n"
    "  upload-config     upload a configuration file to devices\n"
    "  upnp-info         the UPnP description texts of AXIS and Vivotek devices\n"
    "  set-network       set one device's address, netmask, gateway and DNS, or switch it to DHCP\n"
    "  batch-network     give several devices a static address range, or switch them to DHCP\n"
    "run 'zeltra-cli COMMAND --help' for the options of a command\n";

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        (args.empty() ? std::cerr : std::cout) << kUsage;
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
        std::cout << "zeltra-cli " ZELTRA_VERSION "\n";
        return 0;
    }
    if (zeltra::StartSockets() != 0) {
        std::cerr << "zeltra-cli: the socket library could not be started\n";
        return 1;
    }
    zeltra::IgnoreBrokenPipeSignal();
    const std::vector<std::string> commandArgs(args.begin() + 1, args.end());
    zeltra::RaiseOpenFileLimit();
    if (args[0] == "search")
        return zeltra::cli::RunSearchCommand(commandArgs, std::cout, std::cerr);
    if (zeltra::cli::IsDeviceCommand(args[0]))
        return zeltra::cli::RunDeviceCommand(args[0], commandArgs, std::cout, std::cerr);
    if (zeltra::cli::IsUpgradeCommand(args[0]))
        return zeltra::cli::RunUpgradeCommand(args[0], commandArgs, std::cout, std::cerr,
                                              zeltra::cli::StderrIsTerminal());
    if (args[0] == "api")
        return zeltra::cli::RunApiCommand(commandArgs, std::cout, std::cerr);
    if (args[0] == "upnp-info")
        return zeltra::cli::RunUpnpInfoCommand(commandArgs, std::cout, std::cerr);
    if (args[0] == "set-network")
        return zeltra::cli::RunSetNetworkCommand(commandArgs, std::cout, std::cerr);
    if (args[0] == "batch-network")
        return zeltra::cli::RunBatchNetworkCommand(commandArgs, std::cout, std::cerr);
    std::cerr << "zeltra-cli: unknown command '" << args[0] << "'\n" << kUsage;
    return 2;
}
