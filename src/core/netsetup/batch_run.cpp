/*
 * Sends the batch's set-network commands one row at a time on the calling thread. Each command
 * comes from BatchRowCommand and leaves from the adapter the device was heard on.
 */
#include "netsetup/batch_run.h"

#include "util/fixed_text.h"

namespace zeltra {

std::size_t RunBatchSetNetwork(const std::vector<BatchRow>& rows, std::string_view keyword,
                               const SetNetworkRoute& route, const BatchRowDone& onRow,
                               const std::atomic<bool>* stop, std::vector<std::string>* records) {
    std::size_t sent = 0;
    for (const BatchRow& row : rows) {
        // The flag is read only between rows, so a command already sent still waits out its reply
        // window.
        if (stop != nullptr && stop->load(std::memory_order_acquire))
            break;
        const tComUnitInfo command = BatchRowCommand(row, keyword);
        // Every row waits for replies, whether or not its device wants credentials.
        const SetNetworkOutcome outcome =
            SendSetNetwork(command, FieldText(row.device.ip), RouteFor(route, row.heardOn), true, records);
        // The index reported is the row's position in rows, because no row is skipped before stop
        // ends the loop.
        onRow(sent++, outcome);
    }
    return sent;
}

} // namespace zeltra
