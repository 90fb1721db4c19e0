/*
 * Helpers shared by zeltra-cli commands: writing a usage error with the command's usage text on
 * err, and reading --format against the formats a command offers.
 */
#include "cli_command.h"

#include "cli_options.h"

namespace zeltra::cli {

int UsageError(const CommandCall& call, const std::string& message) {
    call.err << "zeltra-cli " << call.command.name << ": " << message << '\n' << call.command.usage;
    return kUsageExit;
}

std::optional<OutputFormat> ReadOutputFormat(const CommandCall& call, bool offersCsv) {
    const std::optional<std::string> text = call.options.value("format");
    if (!text || *text == "table")
        return OutputFormat::Table;
    if (*text == "json")
        return OutputFormat::Json;
    if (offersCsv && *text == "csv")
        return OutputFormat::Csv;
    // Any other value, such as "xml", writes the error on err, so the caller gets nullopt and
    // writes nothing itself.
    UsageError(call, "--format: '" + *text + "' is not one of table, json" + (offersCsv ? ", csv" : ""));
    return std::nullopt;
}

} // namespace zeltra::cli
