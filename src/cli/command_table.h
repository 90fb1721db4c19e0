#pragma once

// Every zeltra-cli command, one row each (name, usage, options, run), and the one way they are run.

#include "cli_command.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace zeltra::cli {

// In the order the program's usage lists them.
const std::vector<CliCommand>& Commands();

const CliCommand* FindCommand(std::string_view name);

// "usage: zeltra-cli COMMAND [OPTIONS]" with a line for each command.
std::string ProgramUsage();

// Reads args against the command's options and runs it: a bad option is a usage error, --help shows the
// usage, and --verbose sends the debug log to err for the length of the run. Returns the exit code.
int RunCommand(const CliCommand& command, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& err);

} // namespace zeltra::cli
