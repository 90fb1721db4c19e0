// zeltra-cli: the scripting front end over the same core services as the desktop program.

#include "command_table.h"
#include "console.h"
#include "net/socket.h"

#include <iostream>
#include <string>
#include <vector>

// Dispatches one command from the program's arguments. Help and version are answered before
// sockets are started. After that, the first argument picks a row of the command table, which runs
// on the remaining arguments, and its exit code is returned.
int main(int argc, char** argv) {
    zeltra::cli::ShowUtf8OnConsole();
    const std::vector<std::string> args = zeltra::cli::ProgramArguments(argc, argv);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        (args.empty() ? std::cerr : std::cout) << zeltra::cli::ProgramUsage();
        // Running with no arguments is a usage error: exit 2, with the usage on stderr. --help or
        // -h succeeds with the usage on stdout.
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
    if (const zeltra::cli::CliCommand* command = zeltra::cli::FindCommand(args[0]))
        return zeltra::cli::RunCommand(*command, commandArgs, std::cout, std::cerr);
    std::cerr << "zeltra-cli: unknown command '" << args[0] << "'\n" << zeltra::cli::ProgramUsage();
    return 2;
}
