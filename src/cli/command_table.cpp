/*
 * Holds the table of every command and the single path that runs one. Each CliCommand row pairs a
 * name, a summary and usage text, the option names it accepts, and a run function. RunCommand
 * builds a CliOptions from the row and handles --help and --verbose itself. It reserves room for a
 * --report file before the command sends anything, then runs the command with a CommandCall
 * bundling options, streams and RunRecords, and finally writes the records. Only rows wrapped by
 * Reporting() accept --report.
 */
#include "command_table.h"

#include "cli_options.h"
#include "console.h"
#include "device_command.h"
#include "handover_command.h"
#include "network_command.h"
#include "report/run_report.h"
#include "run_records.h"
#include "search_command.h"
#include "site_options.h"
#include "upgrade_command.h"
#include "upnp_info_command.h"
#include "util/debug_log.h"
#include "util/replace_file.h"

#include <algorithm>
#include <iomanip>
#include <memory>
#include <sstream>

namespace zeltra::cli {

namespace {

// Shared by fw-version, restart and factory-default, whose rows differ only in name and summary;
// RunDeviceCommand tells them apart by name.
const char* const kDeviceUsage =
    "usage: zeltra-cli fw-version|restart|factory-default [--user U] [--password P] [--format table|json]\n"
    "                  [--project P] [--verbose] DEVICE...\n"
    "  DEVICE is IP or IP:PORT (port 80 when omitted); the account defaults to Admin / 8642, and the\n"
    "  password may come from the ZELTRA_PASSWORD environment variable instead of --password.\n"
    "  restart --project DVR|NVR uses the recorders' Digest login.\n";

// PlanApiCommands works out the %d substitution and its range in RunApiCommand, which refuses the
// run before sending when a number falls outside.
const char* const kApiUsage =
    "usage: zeltra-cli api --command CMD [--number N] [--step nochange|increment|decrement]\n"
    "                  [--user U] [--password P] [--format table|json] [--verbose] DEVICE...\n"
    "  CMD is the path sent after \"GET /\"; one \"%d\" in it is replaced by N, counting up or down\n"
    "  from device to device with --step; every number must lie in 0 to 2147483647.\n";

// Shared by upgrade and upload-config; of the two rows, only upgrade's accepts --verify.
const char* const kUpgradeUsage =
    "usage: zeltra-cli upgrade|upload-config --file PATH [--user U] [--password P] [--format table|json]\n"
    "                  [--verify[=SECONDS]] [--verbose] DEVICE...\n"
    "  upgrade sends a firmware image, upload-config a configuration file (its name must contain\n"
    "  \"config_file\") to every DEVICE (IP or IP:PORT, port 80 when omitted), at most 7 at once. The file\n"
    "  is read once, before anything is sent. The account defaults to Admin / 8642; the password may come\n"
    "  from the ZELTRA_PASSWORD environment variable instead of --password.\n"
    "  upgrade --verify reads each device's version before the upload and, once its upload finished, again\n"
    "  until the device is back from its reboot (at most SECONDS, default 600): a third column says\n"
    "  \"upgraded BEFORE -> AFTER\", \"unchanged BEFORE\", \"back AFTER (version before unknown)\" (no\n"
    "  version before, even after three tries), \"not back after N s\" or \"-\"; \"unchanged\" is said\n"
    "  only of a device still giving its old version when its time is up. The exit status is 0 only when\n"
    "  every device was upgraded. Ctrl-C ends the wait with what is known.\n";

// Reporting() appends this to a command's usage, so only commands that take --report show it.
const char* const kReportUsage =
    "  --report FILE writes one record per device when the run ends, also when it fails (time, operation,\n"
    "  ip, mac, status): JSON when FILE ends in .json, else CSV; '-' writes CSV to stdout (not with\n"
    "  --format json). A FILE that cannot be written, is not a regular file, or has no room in its folder\n"
    "  is refused before anything is sent.\n";

// The room a report takes per device, held from the start of the run: a record's fixed fields, and
// device text escaped for CSV, with room to spare.
constexpr std::size_t kReportBytesPerDevice = 4096;

// --report's value that means stdout.
constexpr std::string_view kReportToStdout = "-";

// Valued option names only; help and verbose are not listed because RunCommand adds them as flags
// to every command.
const std::set<std::string> kDeviceOptions = {"user", "password", "format", "project"};
const std::set<std::string> kUpgradeOptions = {"file", "user", "password", "format"};

const char* const kUpnpInfoUsage = "usage: zeltra-cli upnp-info [--local ADDR] [--verbose] [IP]\n";

const char* const kSearchSynopsis =
    "usage: zeltra-cli search [search options] [site options] [--upnp]\n"
    "                         [--firmware [--user U] [--password P]] [--format table|json|csv] [--verbose]\n";

const char* const kSearchFirmwareNote =
    "  --firmware asks every listed device but the UPnP ones its firmware version after the search, as\n"
    "  fw-version does: the Firmware column gets the version, or \"Unauthorized\" or \"unknown\". The\n"
    "  account defaults to Admin / 8642; the password may also come from the ZELTRA_PASSWORD environment\n"
    "  variable.\n";

const char* const kHandoverUsage =
    "usage: zeltra-cli handover --site FILE [--compare OLD] --out FILE.html [--verbose]\n"
    "  writes the handover report of the site saved in FILE (search --save-site) as one page that\n"
    "  stands alone, to read and print: the site, its devices and their firmware versions per model; with\n"
    "  --compare, what changed since the visit saved in OLD. The page is written whole or not at all, and\n"
    "  only over a regular file; a site file that cannot be read, or is not a site file this version\n"
    "  reads, is refused and nothing is written. The window's \"Handover report...\" also writes PDF.\n";

const char* const kSetNetworkSynopsis =
    "usage: zeltra-cli set-network --mac MAC --mode static|dhcp [--ip A] [--netmask M] [--gateway G]\n"
    "                              [--dns D] [--user U] [--password P] [search options] [--verbose]\n";

const char* const kBatchNetworkSynopsis =
    "usage: zeltra-cli batch-network --mac MAC [--mac MAC ...] (--dhcp | --start-ip A.B.C.D)\n"
    "                                [--gateway G] [--netmask M] [--dns D] [--user U] [--password P]\n"
    "                                [search options] [--verbose]\n";

const char* const kPasswordFromEnvironment =
    "The password may also come from the ZELTRA_PASSWORD environment variable.\n";

// The usage of a command that searches first: its synopsis, the search options, and where else
// the password may come from when it sends one.
std::string SearchingUsage(const char* synopsis, const char* passwordNote) {
    return synopsis + SearchOptionsUsage() + passwordNote;
}

// The command's own options and the search options.
std::set<std::string> WithSearchOptions(std::set<std::string> valued) {
    // Inserting into a set, so a name that is both the command's own and a search option appears
    // only once.
    valued.insert(SearchOptionNames().begin(), SearchOptionNames().end());
    return valued;
}

// Search's own options: those of a site.
std::set<std::string> WithSiteOptions(std::set<std::string> valued) {
    // Only the search row adds site options on top of the search options.
    valued.insert(SiteOptionNames().begin(), SiteOptionNames().end());
    return valued;
}

// The debug log on err, one line at a time.
void LogToStream(std::ostream& err) {
    // The sink holds err by reference, so RunCommand clears it after the run, before err can go
    // away.
    SetDebugLogSink([&err](std::string_view line) {
        err << line;
        // Lines that already end in a newline are not doubled; an empty line still gets one.
        if (line.empty() || line.back() != '\n')
            err << '\n';
    });
}

int RunUpgradeWithProgress(const CommandCall& call) {
    // Adapts the upgrade runner to the table's one-argument run signature, passing whether stderr
    // is a terminal.
    return RunUpgradeCommand(call, StderrIsTerminal());
}

// A command that runs over devices: it takes --report FILE, said once in its usage.
CliCommand Reporting(CliCommand command) {
    // RunCommand's report handling depends on TakesReport() finding this name, so a command gets
    // it only through this wrapper.
    command.valued.insert("report");
    command.usage += kReportUsage;
    return command;
}

bool TakesReport(const CliCommand& command) {
    return command.valued.contains("report");
}

// The devices a run may report on, as its command line names them: addresses and MACs.
std::size_t NamedDevices(const CliOptions& options) {
    // At least one, so the reservation is never zero bytes. Two addresses and three --mac values
    // give 5, and RunCommand then reserves 5 × 4096 = 20480 bytes. A command naming no devices
    // gets 1.
    return std::max<std::size_t>(1, options.positional().size() + options.values("mac").size());
}

// Writes the run's report into its reservation, or to out for "-"; false (and why, on err) when it could
// not be written.
bool WriteRunReport(const CommandCall& call, const RunRecords& records, FileReservation* reservation) {
    // Without --report there is nothing to write, and the run's exit code stands.
    const std::optional<std::string> path = call.options.value("report");
    if (!path)
        return true;
    // The stdout report is always CSV and needs no reservation; RunCommand refuses it together
    // with --format json.
    if (*path == kReportToStdout) {
        call.out << ReportText(records.records(), ReportFormat::Csv) << std::flush;
        return true;
    }
    std::string error;
    // ReportFormatFor picks the format from the path, and commit writes the text through the
    // reservation made before the run started.
    if (reservation->commit(ReportText(records.records(), ReportFormatFor(*path)), error))
        return true;
    // The run's own output has already been written; this only explains why the exit code may
    // become 1.
    call.err << "zeltra-cli " << call.command.name << ": the report was not written: " << error << '\n';
    return false;
}

} // namespace

// Built once on the first call. FindCommand hands out pointers into this static vector, which stay
// valid for the rest of the program.
const std::vector<CliCommand>& Commands() {
    // clang-format off
    static const std::vector<CliCommand> commands = {
        {"search", "find devices on the local network or through a relay device",
         SearchingUsage(kSearchSynopsis, kSearchFirmwareNote) + SiteOptionsUsage(),
         WithSiteOptions(WithSearchOptions({"format", "user", "password"})), {"upnp", "firmware"},
         RunSearchCommand},
        {"handover", "write a saved site's handover report as one HTML page",
         kHandoverUsage, {"site", "compare", "out"}, {},
         RunHandoverCommand},
        Reporting({"fw-version", "read the firmware version of devices",
         kDeviceUsage, kDeviceOptions, {},
         RunDeviceCommand}),
        Reporting({"restart", "restart devices",
         kDeviceUsage, kDeviceOptions, {},
         RunDeviceCommand}),
        Reporting({"factory-default", "reset devices to their factory settings",
         kDeviceUsage, kDeviceOptions, {},
         RunDeviceCommand}),
        Reporting({"api", "send one HTTP API command to devices",
         kApiUsage, {"command", "number", "step", "user", "password", "format"}, {},
         RunApiCommand}),
        Reporting({"upgrade", "upload a firmware image to devices",
         kUpgradeUsage, kUpgradeOptions, {},
         RunUpgradeWithProgress, {"verify"}}),
        Reporting({"upload-config", "upload a configuration file to devices",
         kUpgradeUsage, kUpgradeOptions, {},
         RunUpgradeWithProgress}),
        {"upnp-info", "the UPnP description texts of AXIS and Vivotek devices",
         kUpnpInfoUsage, {"local"}, {},
         RunUpnpInfoCommand},
        Reporting({"set-network", "set one device's address, netmask, gateway and DNS, or switch it to DHCP",
         SearchingUsage(kSetNetworkSynopsis, kPasswordFromEnvironment),
         WithSearchOptions({"mac", "mode", "ip", "netmask", "gateway", "dns", "user", "password"}), {},
         RunSetNetworkCommand}),
        Reporting({"batch-network", "give several devices a static address range, or switch them to DHCP",
         SearchingUsage(kBatchNetworkSynopsis, kPasswordFromEnvironment),
         WithSearchOptions({"mac", "start-ip", "gateway", "netmask", "dns", "user", "password"}), {"dhcp"},
         RunBatchNetworkCommand}),
    };
    // clang-format on
    return commands;
}

const CliCommand* FindCommand(std::string_view name) {
    // An exact, case-sensitive match over the eleven rows; an unknown name gives nullptr, which
    // main reports as an unknown command.
    for (const CliCommand& command : Commands())
        if (command.name == name)
            return &command;
    return nullptr;
}

std::string ProgramUsage() {
    std::ostringstream usage;
    usage << "usage: zeltra-cli COMMAND [OPTIONS]\ncommands:\n";
    for (const CliCommand& command : Commands())
        usage << "  " << std::left << std::setw(18) << command.name << command.summary << '\n';
    usage << "run 'zeltra-cli COMMAND --help' for the options of a command\n";
    return usage.str();
}

int RunCommand(const CliCommand& command, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& err) {
    // help and verbose become flags of every command here, so no row has to list them.
    std::set<std::string> flags = command.flags;
    flags.insert({"help", "verbose"});
    CliOptions options(command.valued, flags, command.optionallyValued);
    // The command fills this through call.records, and WriteRunReport reads it after the run.
    RunRecords records(command.name);
    const CommandCall call{command, options, out, err, records};
    // A parse failure returns before --help is looked at, so "restart --help --bogus" reports the
    // bad option.
    if (!options.parse(args))
        return UsageError(call, options.error());
    if (options.flag("help")) {
        out << command.usage;
        return 0;
    }
    // Both on stdout, the results' JSON and the report's CSV would make neither readable.
    if (options.value("report") == kReportToStdout && options.value("format") == "json" &&
        TakesReport(command))
        return UsageError(call, "--report - and --format json both write to stdout; nothing sent");
    std::unique_ptr<FileReservation> reservation;
    if (const auto report = options.value("report");
        report && *report != kReportToStdout && TakesReport(command)) {
        // Taken before anything is sent: a report that could not be written at the end would lose the run.
        if (report->empty()) // an unset variable in a script: no name to write to
            return UsageError(call, "--report needs a file name, or - for stdout; nothing sent");
        std::string error;
        // For "--report out.json" with three devices, Make is asked for 3 × 4096 = 12288 bytes
        // before any device is contacted.
        reservation = FileReservation::Make(*report, NamedDevices(options) * kReportBytesPerDevice, error);
        if (!reservation)
            return UsageError(call, "--report " + *report + ": " + error + "; nothing sent");
    }
    if (options.flag("verbose"))
        LogToStream(err);
    // The run may itself return kUsageExit from its own checks, as RunDeviceCommand does for a bad
    // device list.
    int exitCode = command.run(call);
    // Detaches the sink that captured err, so logging after this call no longer reaches it.
    SetDebugLogSink(nullptr);
    // A run refused at its command line sent nothing and has nothing to report.
    if (exitCode != kUsageExit && !WriteRunReport(call, records, reservation.get()) && exitCode == 0)
        exitCode = 1;
    return exitCode;
}

} // namespace zeltra::cli
