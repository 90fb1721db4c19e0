/*
 * Fills the Firmware cells of listed rows: it builds one target per non-UPnP row, keyed by the
 * row's index, runs them through DeviceCommandRun with the command-line account, and writes each
 * outcome's text back into the Firmware cell of the row it names.
 */
#include "listed_firmware.h"

#include "cli_command.h"
#include "device_targets.h"
#include "devicecmd/device_command_run.h"
#include "util/fixed_text.h"

namespace zeltra::cli {

void ReadListedFirmware(const CommandCall& call, std::vector<ListedRow>& rows) {
    std::vector<CommandTarget> targets;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (FieldText(rows[i].record->mac) == kUpnpMark)
            continue;
        const GridRow& cells = rows[i].cells;
        // The row's index becomes the target's id, narrowed to int, so each outcome finds its row
        // directly.
        targets.push_back({static_cast<int>(i), cells[kColIp], cells[kColPort], cells[kColMac],
                           CommandKind::CheckedFirmwareVersion});
    }
    // With only UPnP rows, or none at all, no account is read and no run is started.
    if (targets.empty())
        return;
    const Credentials credentials = ReadCredentials(call.options);
    ExchangeOptions exchange;
    exchange.messages = PrintingMessageSink(call.err);
    DeviceCommandRun run(targets, credentials.user, credentials.password, exchange);
    run.collect([&rows](const WorkerOutcome& outcome) {
        rows[static_cast<std::size_t>(outcome.row)].cells[kColFirmware] = outcome.text;
    });
}

} // namespace zeltra::cli
