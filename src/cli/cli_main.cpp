// zeltra-cli: the scripting front end over the same core services as the desktop program.

#include "search_command.h"

#include "net/socket.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: zeltra-cli COMMAND [OPTIONS]\n"
    "commands:\n"
    "  search    find devices on the local network or through a relay device\n"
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
    const std::vector<std::string> commandArgs(args.begin() + 1, args.end());
    if (args[0] == "search")
        return zeltra::cli::RunSearchCommand(commandArgs, std::cout, std::cerr);
    std::cerr << "zeltra-cli: unknown command '" << args[0] << "'\n" << kUsage;
    return 2;
}
