#include "device_command.h"

#include "cli_options.h"
#include "device_output.h"
#include "device_targets.h"
#include "httpops/api_command_plan.h"
#include "httpops/api_command_run.h"
#include "httpops/command_result_text.h"
#include "httpops/device_command_run.h"
#include "httpops/request_catalogue.h"
#include "i18n/message_entries.h"
#include "util/debug_log.h"
#include "util/display_text.h"

#include <functional>
#include <map>

namespace zeltra::cli {

namespace {

constexpr const char* kDeviceUsage =
    "usage: zeltra-cli fw-version|restart|factory-default [--user U] [--password P] [--format table|json]\n"
    "                  [--project P] [--verbose] DEVICE...\n"
    "  DEVICE is IP or IP:PORT (port 80 when omitted); the account defaults to Admin / 8642, and the\n"
    "  password may come from the ZELTRA_PASSWORD environment variable instead of --password.\n"
    "  restart --project DVR|NVR uses the recorders' Digest login.\n";

constexpr const char* kApiUsage =
    "usage: zeltra-cli api --command CMD [--number N] [--step nochange|increment|decrement]\n"
    "                  [--user U] [--password P] [--format table|json] [--verbose] DEVICE...\n"
    "  CMD is the path sent after \"GET /\"; one \"%d\" in it is replaced by N, counting up or down\n"
    "  from device to device with --step; every number must lie in 0 to 2147483647.\n";

struct Outcome {
    std::string ip;
    std::string port;
    int result = 0;
    std::string text;
    bool succeeded = false;
};

void WriteOutcomes(std::ostream& out, OutputFormat format, const std::vector<Outcome>& outcomes) {
    if (format == OutputFormat::Json) {
        out << '[';
        for (std::size_t i = 0; i < outcomes.size(); ++i)
            out << (i ? ",\n " : "\n ") << "{\"ip\": " << JsonString(outcomes[i].ip)
                << ", \"port\": " << JsonString(outcomes[i].port) << ", \"result\": " << outcomes[i].result
                << ", \"text\": " << JsonString(outcomes[i].text) << '}';
        out << (outcomes.empty() ? "]\n" : "\n]\n");
        return;
    }
    for (const Outcome& outcome : outcomes)
        out << outcome.ip << '\t' << DisplayText(OneLine(outcome.text)) << '\n';
}

} // namespace

bool ReadCommon(CliOptions& options, const std::vector<std::string>& args, const char* command,
                const char* usage, std::ostream& out, std::ostream& err, OutputFormat& format,
                bool& helpShown) {
    helpShown = false;
    if (!options.parse(args)) {
        err << "zeltra-cli " << command << ": " << options.error() << '\n' << usage;
        return false;
    }
    if (options.flag("help")) {
        out << usage;
        helpShown = true;
        return true;
    }
    format = OutputFormat::Table;
    if (const auto text = options.value("format")) {
        if (*text == "json")
            format = OutputFormat::Json;
        else if (*text != "table") {
            err << "zeltra-cli " << command << ": --format: '" << *text << "' is not one of table, json\n"
                << usage;
            return false;
        }
    }
    if (options.flag("verbose"))
        LogToStream(err);
    return true;
}

namespace {

void WriteNumberOutOfRange(std::ostream& err, const std::string& number, const std::string& step,
                           const NumberOutOfRange& outOfRange, const DeviceAddress& device) {
    err << "zeltra-cli api: ";
    if (outOfRange.device == 0)
        err << "--number '" << number << "' is";
    else
        err << "--number " << number << " with --step " << step << " gives device " << outOfRange.device + 1
            << " (" << device.ip << ") the number " << outOfRange.number << ", which is";
    err << " out of range (" << kApiNumberMin << " to " << kApiNumberMax << "); nothing was sent\n";
}

int ExitCode(const std::vector<Outcome>& outcomes) {
    for (const Outcome& outcome : outcomes)
        if (!outcome.succeeded)
            return 1;
    return 0;
}

// One worker per target, all at once; prints the outcomes in target order once every worker is done.
template <class Run, class Target>
int RunTargets(const std::vector<Target>& targets, const CliOptions& options, OutputFormat format,
               const std::function<bool(const std::string& text)>& succeeded, std::ostream& out,
               std::ostream& err) {
    const Credentials credentials = ReadCredentials(options);
    ExchangeOptions exchange;
    exchange.messages = PrintingMessageSink(err);
    std::vector<Outcome> outcomes(targets.size());
    Run run(targets, credentials.user, credentials.password, exchange);
    run.collect([&](const WorkerOutcome& outcome) {
        outcomes[static_cast<std::size_t>(outcome.row)] = {outcome.ip, outcome.port, outcome.result,
                                                           outcome.text, succeeded(outcome.text)};
    });
    WriteOutcomes(out, format, outcomes);
    SetDebugLogSink(nullptr);
    return ExitCode(outcomes);
}

} // namespace

bool IsDeviceCommand(const std::string& command) {
    return command == "fw-version" || command == "restart" || command == "factory-default";
}

int RunDeviceCommand(const std::string& command, const std::vector<std::string>& args, std::ostream& out,
                     std::ostream& err) {
    CliOptions options({"user", "password", "format", "project"}, {"verbose", "help"});
    OutputFormat format{};
    bool helpShown = false;
    if (!ReadCommon(options, args, command.c_str(), kDeviceUsage, out, err, format, helpShown))
        return 2;
    if (helpShown)
        return 0;
    if (options.value("project") && command != "restart") {
        err << "zeltra-cli " << command << ": --project applies to restart only\n" << kDeviceUsage;
        return 2;
    }
    const auto devices = ReadDeviceAddresses(options.positional(), err, command.c_str());
    if (!devices)
        return 2;

    const CommandKind kind = command == "fw-version" ? CommandKind::FirmwareVersion
                             : command == "factory-default"
                                 ? CommandKind::FactoryDefault
                                 : RestartKindFor(options.value("project").value_or(""));
    std::vector<CommandTarget> targets;
    for (std::size_t i = 0; i < devices->size(); ++i)
        targets.push_back({static_cast<int>(i), (*devices)[i].ip, (*devices)[i].port, "", kind});

    return RunTargets<DeviceCommandRun>(
        targets, options, format, [kind](const std::string& text) { return CommandSucceeded(kind, text); },
        out, err);
}

int RunApiCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CliOptions options({"command", "number", "step", "user", "password", "format"}, {"verbose", "help"});
    OutputFormat format{};
    bool helpShown = false;
    if (!ReadCommon(options, args, "api", kApiUsage, out, err, format, helpShown))
        return 2;
    if (helpShown)
        return 0;
    const std::string command = options.value("command").value_or("");
    if (!IsSafeRequestValue(command)) {
        err << "zeltra-cli api: --command must not contain a line break (CR or LF)\n";
        return 2;
    }
    static const std::map<std::string, NumberStep> steps = {{"nochange", NumberStep::NoChange},
                                                            {"increment", NumberStep::Increment},
                                                            {"decrement", NumberStep::Decrement}};
    const std::string stepText = options.value("step").value_or("nochange");
    if (!steps.contains(stepText)) {
        err << "zeltra-cli api: --step: '" << stepText << "' is not one of nochange, increment, decrement\n";
        return 2;
    }
    const auto devices = ReadDeviceAddresses(options.positional(), err, "api");
    if (!devices)
        return 2;
    const std::string number = options.value("number").value_or("");
    const ApiCommandPlan plan =
        PlanApiCommands(command, number, steps.at(stepText), static_cast<int>(devices->size()));
    if (plan.refused()) {
        if (plan.refusal)
            err << "zeltra-cli api: " << Text(*plan.refusal) << '\n';
        if (plan.outOfRange)
            WriteNumberOutOfRange(err, number, stepText, *plan.outOfRange,
                                  (*devices)[plan.outOfRange->device]);
        return 2;
    }

    std::vector<ApiTarget> targets;
    for (std::size_t i = 0; i < devices->size(); ++i)
        targets.push_back({static_cast<int>(i), (*devices)[i].ip, (*devices)[i].port, plan.commands[i]});
    return RunTargets<ApiCommandRun>(
        targets, options, format, [](const std::string& text) { return text == kTextApiOk; }, out, err);
}

} // namespace zeltra::cli
