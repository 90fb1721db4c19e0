#pragma once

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

} // namespace zeltra::cli
