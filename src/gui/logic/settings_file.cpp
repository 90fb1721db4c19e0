/*
 * Turns the window's settings into the key-value text of the settings file and back, and reads and
 * writes that file. FormatSettings writes every key in a fixed order. ParseSettings splits the
 * text with Lines and sets only the StoredSettings fields whose keys appear, checking numbers with
 * Words and WholeNumber. A caller reads and then parses, or formats and then writes. Both file
 * operations refuse a path that is not a regular file, and write replaces the file through a
 * temporary beside it.
 */
#include "logic/settings_file.h"

#include "i18n/message_entries.h"
#include "util/base64.h"
#include "util/debug_log.h"
#include "util/environment.h"
#include "util/private_file.h"
#include "util/utf8_path.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

namespace zeltra::gui::logic {

namespace {

constexpr const char* kSortWords[] = {"MODEL", "PROJ", "NAME", "IP", "PORT", "NETMASK", "MAC", "FIRMWARE"};

// The delay in words of its own: the button's caption changes with the language.
constexpr struct {
    DelayTime delay;
    const char* word;
} kDelayWords[] = {{DelayTime::Short, "Short"}, {DelayTime::Middle, "Middle"}, {DelayTime::Long, "Long"}};

const char* DelayWord(DelayTime delay) {
    for (const auto& entry : kDelayWords) {
        if (entry.delay == delay)
            return entry.word;
    }
    // A delay the table does not list is written as Middle.
    return "Middle";
}

std::optional<DelayTime> DelayFromWord(std::string_view word) {
    for (const auto& entry : kDelayWords) {
        if (word == entry.word)
            return entry.delay;
    }
    // Matching is exact and case-sensitive: "short" gives nothing, and the caller keeps its
    // default.
    return std::nullopt;
}

struct KeyValue {
    std::string_view key;
    std::string_view value;
};

// "key value" lines: the key up to the first blank, the value the rest of the line after one blank, so an
// empty value stays empty instead of taking the next key. A CR before the newline is not part of it.
std::vector<KeyValue> Lines(std::string_view content) {
    std::vector<KeyValue> lines;
    while (!content.empty()) {
        // A last line without a newline runs to the end: find gives npos there, which min turns
        // into the size.
        const std::size_t end = std::min(content.find('\n'), content.size());
        std::string_view line = content.substr(0, end);
        // Skips the newline as well, but never past the end of the content.
        content.remove_prefix(std::min(end + 1, content.size()));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Leading blanks are dropped, and a line of blanks only is skipped.
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos)
            continue;
        line.remove_prefix(start);
        // Only the first blank after the key is removed: "ID  abc" gives the value " abc", and
        // "IpRelay " gives an empty one.
        const std::size_t blank = line.find_first_of(" \t");
        if (blank == std::string_view::npos)
            lines.push_back({line, {}});
        else
            lines.push_back({line.substr(0, blank), line.substr(blank + 1)});
    }
    return lines;
}

int ReadInt(const std::string& text) {
    int value = 0;
    // Reads at most ten characters as a signed decimal. Text that does not start with a number
    // leaves 0, so "abc" reads as 0.
    std::sscanf(text.c_str(), "%10d", &value);
    return value;
}

// The blank-separated words of a value.
std::vector<std::string_view> Words(std::string_view value) {
    std::vector<std::string_view> words;
    while (true) {
        const std::size_t start = value.find_first_not_of(" \t");
        if (start == std::string_view::npos)
            return words;
        value.remove_prefix(start);
        // The word ends at the next blank or at the end of the value; the rest is searched on the
        // next turn.
        const std::size_t end = std::min(value.find_first_of(" \t"), value.size());
        words.push_back(value.substr(0, end));
        value.remove_prefix(end);
    }
}

// A whole word of decimal digits within [low, high]; nothing for anything else.
std::optional<int> WholeNumber(std::string_view word, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars takes no leading blank or plus sign and must use the whole word. So "12px", "+5"
    // and a value too large for int all fail, as does "-5" against a positive low bound.
    if (error != std::errc() || end != word.data() + word.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<WindowSize> ReadWindowSize(std::string_view value) {
    const std::vector<std::string_view> words = Words(value);
    // Exactly two words are needed: "800 600" gives 800 by 600, while "800" or "800 600 1" gives
    // nothing.
    if (words.size() != 2)
        return std::nullopt;
    const std::optional<int> width = WholeNumber(words[0], 1, kMaxWindowSide);
    const std::optional<int> height = WholeNumber(words[1], 1, kMaxWindowSide);
    if (!width || !height)
        return std::nullopt;
    return WindowSize{*width, *height};
}

// A word that is no width, or a column the line does not reach, leaves that column to the grid.
ColumnWidths ReadColumnWidths(std::string_view value) {
    const std::vector<std::string_view> words = Words(value);
    ColumnWidths widths{};
    // Stops at whichever runs out first, the columns or the words. "120 x 90" gives 120, 0, 90 and
    // zeros after; words past the last column are ignored.
    for (std::size_t col = 0; col < widths.size() && col < words.size(); ++col)
        widths[col] = WholeNumber(words[col], kMinColumnWidth, kMaxColumnWidth).value_or(0);
    return widths;
}

} // namespace

std::string FormatSettings(const SettingsValues& v) {
    // Without RememberMe the ID and PW lines hold NULL, and RememberMe is written as Disable.
    const bool keep = v.rememberMe;
    // A sort column outside 0 to 7 is written as 0 (MODEL), which keeps the index inside
    // kSortWords.
    const int sort = v.sortColumn >= 0 && v.sortColumn < 8 ? v.sortColumn : 0;
    std::ostringstream out;
    // The relay is written twice: first "<Customized>" when item 0 is selected, otherwise the
    // text, then the text itself. ParseSettings keeps the last line of a key, so the text is what
    // is read back. The password is stored Base64-encoded.
    out << "SearchMethod " << (v.localBroadcast ? "Broadcast" : "IpRelay") << '\n'
        << "IpRelay " << (v.relaySelectedIndex != 0 ? v.relayText : "<Customized>") << '\n'
        << "IpRelay " << v.relayText << '\n'
        << "Protocol " << v.protocol << '\n'
        << "ProjectType " << v.projectType << '\n'
        << "UPnPSearch " << (v.upnpSearch ? "Available" : "Disable") << '\n'
        << "CustomSort " << kSortWords[sort] << '\n'
        << "ID " << (keep ? v.rememberedId : "NULL") << '\n'
        << "PW " << (keep ? EncodeBase64(v.rememberedPw) : "NULL") << '\n'
        << "RememberMe " << (keep ? "Available" : "Disable") << '\n'
        << "MultiLan " << v.languageIndex << '\n'
        << "VerifyUpgrade " << (v.verifyUpgrade ? "Available" : "Disable") << '\n'
        << "LocalAdapter " << v.localAdapter << '\n'
        << "DelayTime " << DelayWord(v.delay) << '\n'
        << "WindowSize " << v.windowSize.width << ' ' << v.windowSize.height << '\n'
        << "WindowMaximized " << (v.windowMaximized ? "Available" : "Disable") << '\n'
        << "ColumnWidths";
    // One number per grid column, each after a blank, in the order ReadColumnWidths reads them
    // back.
    for (const int width : v.columnWidths)
        out << ' ' << width;
    out << '\n';
    return out.str();
}

StoredSettings ParseSettings(std::string_view content) {
    StoredSettings s;
    for (const auto& [key, view] : Lines(content)) {
        const std::string value(view);
        if (key == "SearchMethod") {
            // Any value but "Broadcast", an empty one included, means the relay way.
            s.localBroadcast = value == "Broadcast";
        } else if (key == "IpRelay") {
            // An empty value stands for the box's own first entry, as the relay box shows it.
            s.relayText = value.empty() ? Text(ItemStringEntry::Customized) : value;
        } else if (key == "ID") {
            // NULL is the word FormatSettings writes when nothing is remembered, so it reads back
            // as an empty ID.
            s.rememberedId = value == "NULL" ? std::string() : value;
        } else if (key == "PW") {
            // A NULL password becomes empty without decoding; any other value is Base64-decoded.
            s.rememberedPw = value == "NULL" ? std::string() : DecodeBase64(value);
        } else if (key == "RememberMe") {
            s.rememberMe = value == "Available";
        } else if (key == "MultiLan") {
            const int index = ReadInt(value);
            DebugLog("MultiLan[%d]\n", index);
            // Clamps a negative index to 0, as StoredSettings promises: "-3" reads as 0, "2" as 2.
            s.languageIndex = index < 0 ? 0 : index;
        } else if (key == "VerifyUpgrade") {
            // Only the exact word Disable turns the check off; an empty or unknown value leaves it
            // on.
            s.verifyUpgrade = value != "Disable";
        } else if (key == "LocalAdapter") {
            // An empty value leaves the field unset, so a set field is never empty.
            if (!value.empty())
                s.localAdapter = value;
        } else if (key == "DelayTime") {
            // A word this version does not know leaves the default.
            if (const std::optional<DelayTime> delay = DelayFromWord(value))
                s.delay = delay;
        } else if (key == "WindowSize") {
            // A size that is not two positive numbers leaves the default.
            if (const std::optional<WindowSize> size = ReadWindowSize(view))
                s.windowSize = size;
        } else if (key == "WindowMaximized") {
            // Only Available sets it; any other value reads as not maximised.
            s.windowMaximized = value == "Available";
        } else if (key == "ColumnWidths") {
            s.columnWidths = ReadColumnWidths(view);
        }
        // Protocol, ProjectType, UPnPSearch and CustomSort are written for reference only; other keys
        // are skipped.
    }
    return s;
}

std::string DefaultSettingsFolder() {
    // A variable set to an empty string counts as unset, and the next place is tried.
    if (const std::string appData = EnvironmentText("APPDATA"); !appData.empty())
        return Utf8String(Utf8Path(appData) / "Zeltra");
    if (const std::string config = EnvironmentText("XDG_CONFIG_HOME"); !config.empty())
        return Utf8String(Utf8Path(config) / "Zeltra");
    const std::string home = EnvironmentText("HOME");
    // Without HOME the folder is relative to the current directory, under ./.config.
    return Utf8String(Utf8Path(home.empty() ? "." : home) / ".config" / "Zeltra");
}

SettingsFile::SettingsFile(std::string folder, std::string fileName)
    : m_folder(std::move(folder)), m_fileName(std::move(fileName)) {}

std::string SettingsFile::path() const {
    return Utf8String(Utf8Path(m_folder) / Utf8Path(m_fileName));
}

bool SettingsFile::folderExists() const {
    std::error_code error;
    // The error_code overload does not throw: a folder whose status cannot be read counts as
    // missing.
    return std::filesystem::is_directory(Utf8Path(m_folder), error);
}

bool SettingsFile::createFolder() const {
    std::error_code error;
    // An existing folder sets no error, so this returns true for it too.
    std::filesystem::create_directories(Utf8Path(m_folder), error);
    return !error;
}

SettingsIo SettingsFile::read(std::string& content) const {
    switch (ReadRegularFile(path(), kMaxSettingsFileSize, content)) {
    case FileRead::Ok:
        return SettingsIo::Ok;
    case FileRead::Missing:
        return SettingsIo::Missing;
    case FileRead::NotRegular:
        DebugLog("InitCfg: %s is not a regular file: not read, the defaults stay\n", path().c_str());
        return SettingsIo::NotRegular;
    case FileRead::TooLarge:
        DebugLog("InitCfg: %s is larger than %d bytes: not read, the defaults stay\n", path().c_str(),
                 static_cast<int>(kMaxSettingsFileSize));
        return SettingsIo::TooLarge;
    case FileRead::Failed:
        break;
    }
    return SettingsIo::Failed;
}

SettingsIo SettingsFile::write(std::string_view content) const {
    const std::string target = path();
    // What the read refused (a FIFO, a device, a link, a folder) is never replaced either.
    std::error_code error;
    // symlink_status looks at a link itself, so a symbolic link is not followed and is reported as
    // not regular.
    const std::filesystem::file_type type = std::filesystem::symlink_status(Utf8Path(target), error).type();
    // A path that does not exist yet passes, as does one whose status could not be read (type
    // none); the write then tries it.
    if (type != std::filesystem::file_type::regular && type != std::filesystem::file_type::not_found &&
        type != std::filesystem::file_type::none) {
        DebugLog("SetCfg: %s is not a regular file: not written\n", target.c_str());
        return SettingsIo::NotRegular;
    }
    // The temporary sits beside the target, so the rename stays within one folder.
    const std::string temporary = target + ".tmp";
    if (!WritePrivateFile(temporary, content))
        return SettingsIo::Failed;
    // Until the rename succeeds the old file is untouched. On failure the temporary is removed and
    // the old content stays.
    std::filesystem::rename(Utf8Path(temporary), Utf8Path(target), error);
    if (error) {
        std::filesystem::remove(Utf8Path(temporary), error);
        return SettingsIo::Failed;
    }
    return SettingsIo::Ok;
}

} // namespace zeltra::gui::logic
