#pragma once

// The static or DHCP run of the batch dialog: one set-network command per row, in order, each followed
// by its reply window. Blocks for at least 0.5 s a row; the window runs it on a worker.

#include "netsetup/batch_allocation.h"
#include "netsetup/set_network_send.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace zeltra {

using BatchRowDone = std::function<void(std::size_t row, SetNetworkOutcome outcome)>;

// Sends the rows' commands with the keyword ("static" or "dhcp"), each on RouteFor(route, row.heardOn),
// and hands each row's outcome to onRow as
// soon as it is known. With stop set, ends before the next row. With records, the device records among
// the replies are appended there (see SendSetNetwork). Returns the number of rows sent.
std::size_t RunBatchSetNetwork(const std::vector<BatchRow>& rows, std::string_view keyword,
                               const SetNetworkRoute& route, const BatchRowDone& onRow,
                               const std::atomic<bool>* stop = nullptr,
                               std::vector<std::string>* records = nullptr);

} // namespace zeltra
