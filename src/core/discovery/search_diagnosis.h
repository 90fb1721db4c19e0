#pragma once

// Why a broadcast search listed what it listed, told per adapter in the language shown now: for a search
// that lists nothing, and for whoever asks. A line says only what was counted (AdapterHearing).

#include "discovery/adapter_hearing.h"

#include <string>
#include <vector>

namespace zeltra {

// One line for each adapter searched ("10.0.0.5: 2 queries sent, 0 datagrams heard"), then one more for
// its devices outside its subnet and one for the system firewall's word on it, when there is one; then
// one for each adapter that has an address but no link. None for the relay ways, which hear through no
// adapter of this computer.
std::vector<std::string> DiagnosisLines(const SearchHearing& hearing);

} // namespace zeltra
