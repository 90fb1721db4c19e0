#pragma once

// One zeltra-cli command as the table in command_table.cpp lists it, and what its run is given.

#include "device_output.h"

#include <optional>
#include <ostream>
#include <set>
#include <string>

namespace zeltra::cli {

class CliOptions;
class RunRecords;
struct CliCommand;

// A command's run gets its options read against its row of the table, with --help answered and the
// debug log already on err under --verbose.
struct CommandCall {
    const CliCommand& command;
    const CliOptions& options;
    std::ostream& out;
    std::ostream& err;
    RunRecords& records; // for --report FILE: one per device, added once its result is final
};

struct CliCommand {
    std::string name;
    std::string summary;          // its line in the program's usage
    std::string usage;            // answers --help and follows every usage error
    std::set<std::string> valued; // the options that take a value
    std::set<std::string> flags;  // the options that take none, besides --help and --verbose
    int (*run)(const CommandCall& call);
    std::set<std::string> optionallyValued = {}; // flags that may take a value after "="
};

// The exit code of a bad command line.
constexpr int kUsageExit = 2;
// A run the user stopped with Ctrl-C, after it reported what it knew: as a shell reports the signal.
constexpr int kInterruptedExit = 130;

// Writes "zeltra-cli COMMAND: message" and the command's usage on err; returns kUsageExit.
int UsageError(const CommandCall& call, const std::string& message);

// --format (table when not given), one of table and json, and csv where the command offers it; on any
// other value writes the usage error and returns nothing.
std::optional<OutputFormat> ReadOutputFormat(const CommandCall& call, bool offersCsv);

} // namespace zeltra::cli
