#pragma once

// The INI reader behind the language packs: "[Section]" headers and "key=value" lines, keys and values
// trimmed, ";" comment lines. Lookups are exact (byte comparison), like the maps the packs are stored in.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zeltra {

using IniSection = std::map<std::string, std::string>;
using IniSections = std::map<std::string, IniSection>;

struct IniProblem {
    int line; // 1-based
    std::string what;
};

// Parses INI text. Lines may end in CR LF, LF or CR. A repeated section continues the earlier one; a
// repeated key keeps its first value. Lines that cannot be read (no "=", no section yet, empty key, broken
// header) are skipped and reported.
IniSections ParseIni(std::string_view text, std::vector<IniProblem>& problems);

} // namespace zeltra
