/*
 * Builds the CBrevThread_api that ApiCommandRun starts for each target, passing that target's own
 * command text and the run's shared credentials.
 */
#include "devicecmd/api_command_run.h"

namespace zeltra {

std::unique_ptr<CBrevThread_api> StartWorker(const ApiTarget& target, const std::string& user,
                                             const std::string& password, const ExchangeOptions& options) {
    return std::make_unique<CBrevThread_api>(target.row, target.ip, target.port, user, password,
                                             target.command, options);
}

} // namespace zeltra
