#pragma once

// What the simulator's servers receive: wire text that decodes to one plain packet text.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zeltra::devsim {

// Decodes wire text and returns the first plain text in it, or nothing while its terminating NUL has not
// arrived (a TCP request may come in pieces) or when the text is empty.
std::optional<std::string> DecodeRequest(std::string_view wire);

// The flag of a plain packet text: its second field as a decimal number, or -1.
int PlainPacketFlag(std::string_view plain);

} // namespace zeltra::devsim
