#pragma once

#include "device_output.h"

#include <ostream>
#include <string>
#include <vector>

namespace zeltra::cli {

// `zeltra-cli fw-version|restart|factory-default`: one worker per device, all at once; one line per
// device. Returns 0 when every device succeeded, 1 otherwise, 2 for usage errors.
int RunDeviceCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out,
                     std::ostream& err);

// `zeltra-cli api`: one free API command per device, with the batch "%d" numbering.
int RunApiCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

bool IsDeviceCommand(const std::string& command);

class CliOptions;

// Reads the options the device commands share (--help, --format, --verbose); false (with a message on
// err) on a usage error.
bool ReadCommon(CliOptions& options, const std::vector<std::string>& args, const char* command,
                const char* usage, std::ostream& out, std::ostream& err, OutputFormat& format,
                bool& helpShown);

} // namespace zeltra::cli
