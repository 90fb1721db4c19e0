#pragma once

// A relay device's list reply: one Base64 text whose decoded form is the 01 records of every device the
// relay knows, each ended by its NUL.

#include "discovery/search.h"

#include <string_view>

namespace zeltra {

// Decodes the whole reply (no character limit) and hands the records to the collector. Returns the
// number of devices added. Linear in the reply's length, whatever the relay sends.
int ParseRelayReply(std::string_view reply, DeviceCollector& collector);

} // namespace zeltra
