/*
 * Turns settings into "Key value" lines and back, and reads and replaces the settings file on
 * disk. FormatSettings writes a fixed set of lines. ParseSettings reads them back from
 * whitespace-separated tokens and keeps only the keys it uses. SettingsFile joins a folder and a
 * file name; its write goes through a temporary file that is renamed over the target, so a failed
 * write leaves the old file as it was. DefaultSettingsFolder picks the folder from the
 * environment.
 */
#include "discovery/settings_file.h"

#include "util/base64.h"
#include "util/debug_log.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zeltra {

namespace {

// The words CustomSort writes; FormatSettings clamps sortColumn to 0..7, so its index always falls
// inside these eight.
constexpr const char* kSortWords[] = {"MODEL", "PROJ", "NAME", "IP", "PORT", "NETMASK", "MAC", "FIRMWARE"};
constexpr std::size_t kMaxToken = 63;

// A run longer than 63 characters is cut, not dropped: its rest starts the next token, so 100
// characters without a space give tokens of 63 and 37.
std::vector<std::string> Tokens(std::string_view content) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < content.size()) {
        while (i < content.size() && std::isspace(static_cast<unsigned char>(content[i])))
            ++i;
        std::size_t start = i;
        while (i < content.size() && !std::isspace(static_cast<unsigned char>(content[i])) && i - start < kMaxToken)
            ++i;
        if (i > start)
            tokens.emplace_back(content.substr(start, i - start));
    }
    return tokens;
}

// At most 10 characters are read; text that starts with no number leaves 0.
int ReadInt(const std::string& text) {
    int value = 0;
    std::sscanf(text.c_str(), "%10d", &value);
    return value;
}

} // namespace

std::string FormatSettings(const SettingsValues& v) {
    // Unless rememberMe is set, ID, PW and RememberMe hold NULL, which ParseSettings reads back as
    // empty; PW is written in Base64.
    const bool keep = v.rememberMe;
    const int sort = v.sortColumn >= 0 && v.sortColumn < 8 ? v.sortColumn : 0;
    std::ostringstream out;
    // IpRelay is written twice: first as <Customized> when entry 0 is selected, then always as the
    // text. ParseSettings keeps the last one it reads, so the text comes back either way.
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
        << "MultiLan " << v.languageIndex << '\n';
    return out.str();
}

StoredSettings ParseSettings(std::string_view content, std::string_view customizedText) {
    StoredSettings s;
    const std::vector<std::string> tokens = Tokens(content);
    static const char* const keys[] = {"SearchMethod", "IpRelay", "Protocol", "ProjectType", "UPnPSearch",
                                       "CustomSort",   "ID",      "PW",       "RememberMe",  "MultiLan"};
    // A known key takes the next token as its value, whatever that token is, and the loop steps
    // past it; any other token is skipped alone. A key that is the last token is ignored.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        const std::string& key = tokens[i];
        if (std::find(std::begin(keys), std::end(keys), key) == std::end(keys))
            continue;
        const std::string& value = tokens[++i];
        if (key == "SearchMethod") {
            s.localBroadcast = value == "Broadcast";
        } else if (key == "IpRelay") {
            // An empty value lets the next key be read as the value.
            s.relayText = value == "Protocol" ? std::string(customizedText) : value;
        } else if (key == "ID") {
            s.rememberedId = value == "NULL" ? std::string() : value;
        } else if (key == "PW") {
            s.rememberedPw = value == "NULL" ? std::string() : DecodeBase64(value);
        } else if (key == "RememberMe") {
            s.rememberMe = value == "Available";
        } else if (key == "MultiLan") {
            const int index = ReadInt(value);
            DebugLog("MultiLan[%d]\n", index);
            // A negative index falls back to 0; a larger one is passed on as read.
            s.languageIndex = index < 0 ? 0 : index;
        }
        // Protocol, ProjectType, UPnPSearch and CustomSort are written for reference only.
    }
    return s;
}

std::string DefaultSettingsFolder() {
    namespace fs = std::filesystem;
    // APPDATA comes first, then XDG_CONFIG_HOME, then HOME's .config; with none of them set, the
    // folder is ./.config/Zeltra below the working directory.
    if (const char* appData = std::getenv("APPDATA"); appData && *appData)
        return (fs::path(appData) / "Zeltra").string();
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return (fs::path(config) / "Zeltra").string();
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / ".config" / "Zeltra").string();
}

SettingsFile::SettingsFile(std::string folder, std::string fileName)
    : m_folder(std::move(folder)), m_fileName(std::move(fileName)) {}

std::string SettingsFile::path() const { return (std::filesystem::path(m_folder) / m_fileName).string(); }

bool SettingsFile::folderExists() const {
    std::error_code error;
    return std::filesystem::is_directory(m_folder, error);
}

bool SettingsFile::createFolder() const {
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    return !error;
}

// An error while testing for the file also gives Missing. On Missing or Failed, content is left
// untouched.
SettingsIo SettingsFile::read(std::string& content) const {
    std::error_code error;
    if (!std::filesystem::exists(path(), error))
        return SettingsIo::Missing;
    std::ifstream in(path(), std::ios::binary);
    if (!in)
        return SettingsIo::Failed;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    content = buffer.str();
    return SettingsIo::Ok;
}

// The folder must already exist (createFolder), since the temporary is opened inside it. The
// rename means the file on disk is always the old content or the new one in full.
SettingsIo SettingsFile::write(std::string_view content) const {
    const std::string target = path();
    const std::string temporary = target + ".tmp";
#ifdef _WIN32
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!(out << content) || !out.flush())
            return SettingsIo::Failed;
    }
#else
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return SettingsIo::Failed;
    fchmod(fd, 0600); // a stale temporary may have had other permissions
    std::size_t written = 0;
    // write may write less than asked or be interrupted: EINTR retries, while 0 or any other error
    // stops with written short, which fails the whole write.
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    // fsync before the rename, so the new content is on disk before it takes the target's name.
    const bool ok = written == content.size() && fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        std::remove(temporary.c_str());
        return SettingsIo::Failed;
    }
#endif
    std::error_code error;
    // rename replaces an existing target; on failure the temporary is removed, so no stale ".tmp"
    // is left behind.
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::remove(temporary.c_str());
        return SettingsIo::Failed;
    }
    return SettingsIo::Ok;
}

} // namespace zeltra
