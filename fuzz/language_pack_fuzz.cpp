// Feeds arbitrary bytes to the language-pack parser and the settings reader: both read files a user or
// a damaged disk may hand us.

#include "i18n/language_pack.h"
#include "logic/settings_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    zeltra::ParseLanguagePack({"fuzz", bytes}, problems);
    zeltra::gui::logic::ParseSettings(bytes);
    return 0;
}
