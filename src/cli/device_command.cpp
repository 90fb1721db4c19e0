/*
 * Runs fw-version, restart, factory-default and api against the devices named on the command line.
 * Each entry point first checks the output format, its own options and the device addresses,
 * returning kUsageExit with nothing sent. It then builds one target per device and passes them to
 * RunTargets with a success test for the reply text. RunTargets writes the outcomes as a table or
 * JSON, adds one report record per device, and exits 1 if any device failed.
 */
#include "device_command.h"

#include "cli_command.h"
#include "cli_options.h"
#include "device_output.h"
#include "device_targets.h"
#include "devicecmd/api_command_plan.h"
#include "devicecmd/api_command_run.h"
#include "devicecmd/command_result_text.h"
#include "devicecmd/device_command_run.h"
#include "http/request_catalogue.h"
#include "i18n/message_entries.h"
#include "run_records.h"
#include "util/display_text.h"

#include <chrono>
#include <functional>
#include <map>

namespace zeltra::cli {

namespace {

// One device's result: ip, port, result and text come from the worker; succeeded comes from the
// command's own test of the text.
struct Outcome {
    std::string ip;
    std::string port;
    int result = 0;
    std::string text;
    bool succeeded = false;
    std::string time; // when it came, for the report
};

void WriteOutcomes(std::ostream& out, OutputFormat format, const std::vector<Outcome>& outcomes) {
    if (format == OutputFormat::Json) {
        // JSON is an array with one object per device, in target order; an empty list prints "[]".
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

void WriteNumberOutOfRange(std::ostream& err, const std::string& number, const std::string& step,
                           const NumberOutOfRange& outOfRange, const DeviceAddress& device) {
    err << "zeltra-cli api: ";
    // Device 0 means the given number itself is refused, so no step is blamed. Later devices are
    // named by their 1-based position and address; for example, --number 2147483647 with --step
    // increment fails at device 2.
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
int RunTargets(const CommandCall& call, const std::vector<Target>& targets, OutputFormat format,
               const std::function<bool(const std::string& text)>& succeeded) {
    const Credentials credentials = ReadCredentials(call.options);
    ExchangeOptions exchange;
    exchange.messages = PrintingMessageSink(call.err);
    // Pre-sized so each outcome lands at its row index, whatever order the workers finish in. Rows
    // must therefore run from 0 to targets.size()-1, as both callers number them.
    std::vector<Outcome> outcomes(targets.size());
    Run run(targets, credentials.user, credentials.password, exchange);
    run.collect([&](const WorkerOutcome& outcome) {
        outcomes[static_cast<std::size_t>(outcome.row)] = {outcome.ip,
                                                           outcome.port,
                                                           outcome.result,
                                                           outcome.text,
                                                           succeeded(outcome.text),
                                                           ReportTime(std::chrono::system_clock::now())};
    });
    WriteOutcomes(call.out, format, outcomes);
    for (const Outcome& outcome : outcomes)
        call.records.add({outcome.time, {}, outcome.ip, "", OneLine(outcome.text), std::nullopt});
    return ExitCode(outcomes);
}

} // namespace

int RunDeviceCommand(const CommandCall& call) {
    const CliOptions& options = call.options;
    const std::string& command = call.command.name;
    const std::optional<OutputFormat> format = ReadOutputFormat(call, false);
    if (!format)
        return kUsageExit;
    // Checked before the addresses, so a misplaced --project is reported even when the device list
    // is also bad.
    if (options.value("project") && command != "restart")
        return UsageError(call, "--project applies to restart only");
    const auto devices = ReadDeviceAddresses(options.positional(), call.err, command.c_str());
    if (!devices)
        return kUsageExit;

    // Any name other than fw-version or factory-default is restart here, whose kind depends on
    // --project (an empty string when it is not given).
    const CommandKind kind = command == "fw-version" ? CommandKind::FirmwareVersion
                             : command == "factory-default"
                                 ? CommandKind::FactoryDefault
                                 : RestartKindFor(options.value("project").value_or(""));
    std::vector<CommandTarget> targets;
    for (std::size_t i = 0; i < devices->size(); ++i)
        targets.push_back({static_cast<int>(i), (*devices)[i].ip, (*devices)[i].port, "", kind});

    return RunTargets<DeviceCommandRun>(
        call, targets, *format, [kind](const std::string& text) { return CommandSucceeded(kind, text); });
}

int RunApiCommand(const CommandCall& call) {
    const CliOptions& options = call.options;
    std::ostream& err = call.err;
    const std::optional<OutputFormat> format = ReadOutputFormat(call, false);
    if (!format)
        return kUsageExit;
    const std::string command = options.value("command").value_or("");
    // CMD is sent after "GET /", so a CR or LF would break the request line; it is refused before
    // any address is read.
    if (!IsSafeRequestValue(command)) {
        err << "zeltra-cli api: --command must not contain a line break (CR or LF)\n";
        return kUsageExit;
    }
    static const std::map<std::string, NumberStep> steps = {{"nochange", NumberStep::NoChange},
                                                            {"increment", NumberStep::Increment},
                                                            {"decrement", NumberStep::Decrement}};
    const std::string stepText = options.value("step").value_or("nochange");
    if (!steps.contains(stepText)) {
        err << "zeltra-cli api: --step: '" << stepText << "' is not one of nochange, increment, decrement\n";
        return kUsageExit;
    }
    const auto devices = ReadDeviceAddresses(options.positional(), err, "api");
    if (!devices)
        return kUsageExit;
    const std::string number = options.value("number").value_or("");
    const ApiCommandPlan plan =
        PlanApiCommands(command, number, steps.at(stepText), static_cast<int>(devices->size()));
    // A refused plan may carry a general reason, an out-of-range number, or both; each is printed,
    // and nothing is sent.
    if (plan.refused()) {
        if (plan.refusal)
            err << "zeltra-cli api: " << Text(*plan.refusal) << '\n';
        if (plan.outOfRange)
            WriteNumberOutOfRange(err, number, stepText, *plan.outOfRange,
                                  (*devices)[plan.outOfRange->device]);
        return kUsageExit;
    }

    std::vector<ApiTarget> targets;
    for (std::size_t i = 0; i < devices->size(); ++i)
        targets.push_back({static_cast<int>(i), (*devices)[i].ip, (*devices)[i].port, plan.commands[i]});
    return RunTargets<ApiCommandRun>(call, targets, *format,
                                     [](const std::string& text) { return text == kTextApiOk; });
}

} // namespace zeltra::cli
