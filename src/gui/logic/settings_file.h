#pragma once

// The per-user settings file "setting.xml": plain text despite its name, one "key value" line per
// setting. It can hold a password, so it is created readable by the user only and replaced atomically.

#include "discovery/grid_sort.h"
#include "discovery/search.h"
#include "logic/window_size.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zeltra::gui::logic {

// Per grid column, the width the user gave it; 0 for a column the grid sizes itself.
using ColumnWidths = std::array<int, kGridColumns>;
// A width outside these is no width a user gave, and leaves its column to the grid.
inline constexpr int kMinColumnWidth = 8;
inline constexpr int kMaxColumnWidth = 4000;
// Nor is a window side beyond this.
inline constexpr int kMaxWindowSide = 32767;

// What the program writes, in the window's terms.
struct SettingsValues {
    bool localBroadcast = true;
    int relaySelectedIndex = 0; // 0: the "<Customized>" item
    std::string relayText;
    std::string protocol;
    std::string projectType;
    bool upnpSearch = false;
    int sortColumn = 0;
    bool rememberMe = false;
    std::string rememberedId;
    std::string rememberedPw;
    int languageIndex = 0;
    bool verifyUpgrade = true; // read the firmware version back after an upgrade
    // The local-address box's entry: kAllAdaptersSetting or an address; empty when the box has none.
    std::string localAdapter;
    DelayTime delay = DelayTime::Middle;
    // The window's size when not maximised, and whether it is.
    WindowSize windowSize = kDefaultWindowSize;
    bool windowMaximized = false;
    ColumnWidths columnWidths{};
};

// The word the file keeps for the "All adapters" entry, whatever the language calls it.
constexpr const char* kAllAdaptersSetting = "All";

// What a file sets when read; a setting the file does not carry stays empty.
struct StoredSettings {
    std::optional<bool> localBroadcast;
    std::optional<std::string> relayText;
    std::optional<std::string> rememberedId;
    std::optional<std::string> rememberedPw;
    std::optional<bool> rememberMe;
    std::optional<int> languageIndex;        // never negative
    std::optional<std::string> localAdapter; // never empty
    std::optional<DelayTime> delay;
    // Files written before the key existed carry none: the check stays on.
    std::optional<bool> verifyUpgrade;
    std::optional<WindowSize> windowSize; // both sides positive
    std::optional<bool> windowMaximized;
    std::optional<ColumnWidths> columnWidths;
};

// The lines of the file, in their fixed order: the eleven every Zeltra writes, then the version check,
// the local adapter, the delay, the window's size, its maximised state and the column widths, which a
// Zeltra that does not know them skips.
std::string FormatSettings(const SettingsValues& values);

// Reads the file line by line: a known key, then the rest of its line as the value (empty when the line
// holds the key alone); lines of other keys are skipped, and the last line of a key wins.
StoredSettings ParseSettings(std::string_view content);

// The folder of the settings file: $APPDATA/Zeltra when APPDATA is set, else the XDG config folder
// ($XDG_CONFIG_HOME, or ~/.config) + /Zeltra.
std::string DefaultSettingsFolder();

// Twelve short lines are a few hundred bytes: a larger file is not ours, and is not read whole.
constexpr std::size_t kMaxSettingsFileSize = std::size_t{1024} * 1024;

enum class SettingsIo { Ok, Missing, NotRegular, TooLarge, Failed };

class SettingsFile final {
public:
    explicit SettingsFile(std::string folder, std::string fileName = "setting.xml");

    const std::string& folder() const { return m_folder; }
    std::string path() const;
    bool folderExists() const;
    bool createFolder() const;

    // Only a regular file is read: a FIFO, a device or a folder at the path is refused with a log line, at
    // once (start-up must never wait on it).
    SettingsIo read(std::string& content) const;
    // Writes through a temporary file in the same folder, then renames it over the old one, so that a
    // failure at any point leaves the previous file intact. The file is readable by the user only. What
    // is not a regular file (a symbolic link included) is never replaced: NotRegular, with a log line.
    SettingsIo write(std::string_view content) const;

private:
    std::string m_folder;
    std::string m_fileName;
};

} // namespace zeltra::gui::logic
