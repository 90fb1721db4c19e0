#include "i18n/pack_encoding.h"

#include <cstdint>

namespace zeltra {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// Length of the well-formed UTF-8 sequence at the start of text, or 0 when there is none
// (overlong forms, surrogates and values above U+10FFFF are not well-formed).
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    if (byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

} // namespace

PackText DecodePackBytes(std::string_view bytes) {
    PackText result;
    if (!bytes.starts_with(kUtf8Mark)) {
        result.text = std::string(bytes);
        return result;
    }
    result.utf8 = true;
    bytes.remove_prefix(kUtf8Mark.size());
    result.text.reserve(bytes.size());
    int line = 1;
    while (!bytes.empty()) {
        const std::size_t length = Utf8SequenceLength(bytes);
        if (length == 0) {
            result.text += kReplacement;
            if (result.repairedLines.empty() || result.repairedLines.back() != line)
                result.repairedLines.push_back(line);
            bytes.remove_prefix(1);
            continue;
        }
        // Lines counted as the INI reader counts them: CR LF, LF or CR each end one.
        if (bytes[0] == '\n' || (bytes[0] == '\r' && !(bytes.size() > 1 && bytes[1] == '\n')))
            ++line;
        result.text.append(bytes.substr(0, length));
        bytes.remove_prefix(length);
    }
    return result;
}

} // namespace zeltra
