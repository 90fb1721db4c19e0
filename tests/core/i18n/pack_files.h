#pragma once

// Reading the shipped packs and the pack fixtures from disk, as the program would get them from its
// resources.

#include "i18n/language_pack.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace zeltra::test {

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline PackSource ShippedPack(const std::string& file) {
    const std::string path = std::string(ZELTRA_LANG_DIR) + "/" + file;
    return {path, ReadBytes(path)};
}

inline PackSource FixturePack(const std::string& file) {
    const std::string path = std::string(ZELTRA_TEST_DATA_DIR) + "/lang/" + file;
    return {path, ReadBytes(path)};
}

// The packs in the order the program loads them.
inline std::vector<PackSource> ShippedPacks() {
    return {ShippedPack("english.lng"), ShippedPack("chinese.lng"), ShippedPack("french.lng")};
}

} // namespace zeltra::test
