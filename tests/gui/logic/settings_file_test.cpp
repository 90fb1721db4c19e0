// The settings file: its line format, how it reads back, and how it is stored on disk.

#include "log_capture.h"
#include "logic/settings_file.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace zeltra::gui::logic {
namespace {

namespace fs = std::filesystem;

TEST(SettingsFormat, DefaultsOfAFirstRun) {
    SettingsValues values;
    values.relayText = "192.168.0.0";
    values.protocol = "TCP";
    values.projectType = "ALL";
    EXPECT_EQ(FormatSettings(values), "SearchMethod Broadcast\n"
                                      "IpRelay <Customized>\n"
                                      "IpRelay 192.168.0.0\n"
                                      "Protocol TCP\n"
                                      "ProjectType ALL\n"
                                      "UPnPSearch Disable\n"
                                      "CustomSort MODEL\n"
                                      "ID NULL\n"
                                      "PW NULL\n"
                                      "RememberMe Disable\n"
                                      "MultiLan 0\n"
                                      "VerifyUpgrade Available\n"
                                      "LocalAdapter \n"
                                      "DelayTime Middle\n"
                                      "WindowSize 1240 660\n"
                                      "WindowMaximized Disable\n"
                                      "ColumnWidths 0 0 0 0 0 0 0 0\n");
}

TEST(SettingsFormat, AdapterAndDelayRoundTripInWordsOfTheirOwn) {
    const struct {
        std::string adapter;
        DelayTime delay;
        const char* lines;
    } cases[] = {
        {kAllAdaptersSetting, DelayTime::Long, "LocalAdapter All\nDelayTime Long\n"},
        {"192.168.1.10", DelayTime::Short, "LocalAdapter 192.168.1.10\nDelayTime Short\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        SettingsValues values;
        values.localAdapter = c.adapter;
        values.delay = c.delay;
        const std::string text = FormatSettings(values);
        EXPECT_NE(text.find(c.lines), std::string::npos) << text;
        const StoredSettings read = ParseSettings(text);
        EXPECT_EQ(read.localAdapter, c.adapter);
        EXPECT_EQ(read.delay, c.delay);
    }
}

TEST(SettingsParse, OlderAndNewerFilesReadAsFarAsTheyGo) {
    // A file written before the adapter and delay lines existed: both stay at their defaults.
    const StoredSettings older = ParseSettings("SearchMethod Broadcast\nRememberMe Available\nMultiLan 1\n");
    EXPECT_FALSE(older.localAdapter.has_value());
    EXPECT_FALSE(older.delay.has_value());
    EXPECT_EQ(older.languageIndex, 1);
    // A file from a later Zeltra: keys and values this one does not know are passed over, the rest read.
    const StoredSettings newer = ParseSettings("SearchMethod IpRelay\nLocalAdapter 10.0.0.5\n"
                                               "AdapterColumns 3 4\nDelayTime VeryLong\nMultiLan 1\n"
                                               "LocalAdapter\n");
    EXPECT_EQ(newer.localBroadcast, false);
    EXPECT_EQ(newer.localAdapter, "10.0.0.5"); // an empty line names no adapter
    EXPECT_FALSE(newer.delay.has_value());
    EXPECT_EQ(newer.languageIndex, 1);
}

TEST(SettingsFormat, RememberedCredentialsRoundTrip) {
    SettingsValues values;
    values.localBroadcast = false;
    values.relaySelectedIndex = 2;
    values.relayText = "10.1.2.3";
    values.sortColumn = 3;
    values.rememberMe = true;
    values.rememberedId = "installer";
    values.rememberedPw = "p\xe9ss:w0rd";
    values.languageIndex = 1;
    values.verifyUpgrade = false;
    const std::string text = FormatSettings(values);
    EXPECT_NE(text.find("IpRelay 10.1.2.3\nIpRelay 10.1.2.3\n"), std::string::npos);
    EXPECT_NE(text.find("CustomSort IP\n"), std::string::npos);
    EXPECT_NE(text.find("PW cOlzczp3MHJk\n"), std::string::npos); // standard Base64 of the bytes
    EXPECT_EQ(text.find("p\xe9ss"), std::string::npos);

    const StoredSettings read = ParseSettings(text);
    EXPECT_EQ(read.localBroadcast, false);
    EXPECT_EQ(read.relayText, "10.1.2.3");
    EXPECT_EQ(read.rememberedId, "installer");
    EXPECT_EQ(read.rememberedPw, "p\xe9ss:w0rd");
    EXPECT_EQ(read.rememberMe, true);
    EXPECT_EQ(read.languageIndex, 1);
    EXPECT_EQ(read.verifyUpgrade, false);
}

TEST(SettingsFormat, EmptyValuesReadBackEmptyAndShiftNothing) {
    // Signed in with an empty password, the relay box emptied.
    SettingsValues values;
    values.localBroadcast = false;
    values.relaySelectedIndex = -1;
    values.rememberMe = true;
    values.rememberedId = "Admin";
    values.languageIndex = 1;
    const StoredSettings read = ParseSettings(FormatSettings(values));
    EXPECT_EQ(read.localBroadcast, false);
    EXPECT_EQ(read.relayText, "<Customized>"); // the box's first entry, not an empty address
    EXPECT_EQ(read.rememberedId, "Admin");
    EXPECT_EQ(read.rememberedPw, "");
    EXPECT_EQ(read.rememberMe, true);
    EXPECT_EQ(read.languageIndex, 1);

    // An empty user name keeps the password line after it.
    values.rememberedId.clear();
    values.rememberedPw = "8642";
    const StoredSettings noName = ParseSettings(FormatSettings(values));
    EXPECT_EQ(noName.rememberedId, "");
    EXPECT_EQ(noName.rememberedPw, "8642");
    EXPECT_EQ(noName.rememberMe, true);
}

TEST(SettingsParse, OddFiles) {
    EXPECT_EQ(ParseSettings("MultiLan -3\n").languageIndex, 0);
    EXPECT_EQ(ParseSettings("MultiLan 1\r\n").languageIndex, 1);
    // A line with the key alone has an empty value (a relay address reads as the box's first entry);
    // the line after it keeps its own key.
    const StoredSettings bare = ParseSettings("IpRelay\nRememberMe Available");
    EXPECT_EQ(bare.relayText, "<Customized>");
    EXPECT_EQ(bare.rememberMe, true);
    // The value is the rest of the line, blanks and all; the last line of a key wins.
    const StoredSettings spaced = ParseSettings("ID site admin\nIpRelay <Customized>\nIpRelay 10.1.2.3\n");
    EXPECT_EQ(spaced.rememberedId, "site admin");
    EXPECT_EQ(spaced.relayText, "10.1.2.3");
    // Other keys and blank lines are skipped; keys are case-sensitive.
    const StoredSettings odd =
        ParseSettings("\n  \njunk Broadcast\nsearchmethod Broadcast\nSearchMethod IpRelay\n");
    EXPECT_EQ(odd.localBroadcast, false);
    EXPECT_FALSE(odd.languageIndex.has_value());
    // A file from before the version check says nothing of it; only "Disable" turns the check off.
    EXPECT_FALSE(odd.verifyUpgrade.has_value());
    EXPECT_EQ(ParseSettings("VerifyUpgrade Disable\n").verifyUpgrade, false);
    EXPECT_EQ(ParseSettings("VerifyUpgrade\n").verifyUpgrade, true);
    // A long value is read whole, not cut into pieces that read as stray words.
    EXPECT_EQ(ParseSettings("ID " + std::string(70, 'x')).rememberedId, std::string(70, 'x'));
}

struct SettingsFileFixture : ::testing::Test {
    fs::path folder =
        fs::temp_directory_path() / ("zeltra-settings-" + std::to_string(::getpid())) / "Zeltra";
    void TearDown() override { fs::remove_all(folder.parent_path()); }
};

TEST_F(SettingsFileFixture, WritesAUserOnlyFileAndReadsItBack) {
    SettingsFile file(folder.string());
    EXPECT_FALSE(file.folderExists());
    std::string content;
    EXPECT_EQ(file.read(content), SettingsIo::Missing);
    ASSERT_TRUE(file.createFolder());
    ASSERT_EQ(file.write("MultiLan 1\n"), SettingsIo::Ok);
#ifndef _WIN32 // Windows has no such permission bits: the file lives in the user's own APPDATA
    struct stat info {};
    ASSERT_EQ(stat(file.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
#endif
    ASSERT_EQ(file.read(content), SettingsIo::Ok);
    EXPECT_EQ(content, "MultiLan 1\n");
    EXPECT_FALSE(fs::exists(file.path() + ".tmp"));
}

TEST_F(SettingsFileFixture, AFailedWriteLeavesTheOldFileIntact) {
    SettingsFile file(folder.string());
    ASSERT_TRUE(file.createFolder());
    ASSERT_EQ(file.write("MultiLan 1\n"), SettingsIo::Ok);
    // Something in the way of the temporary file (permissions would not stop root).
    fs::create_directory(file.path() + ".tmp");
    EXPECT_EQ(file.write("MultiLan 0\n"), SettingsIo::Failed);
    std::string content;
    ASSERT_EQ(file.read(content), SettingsIo::Ok);
    EXPECT_EQ(content, "MultiLan 1\n");
}

TEST_F(SettingsFileFixture, AFileLargerThanTheLimitIsNotRead) {
    SettingsFile file(folder.string());
    ASSERT_TRUE(file.createFolder());
    for (const std::size_t size : {kMaxSettingsFileSize, kMaxSettingsFileSize + 1}) {
        SCOPED_TRACE(size);
        std::string written = "MultiLan 1\n";
        written.resize(size, '\n');
        ASSERT_EQ(file.write(written), SettingsIo::Ok);
        std::string content = "untouched";
        const bool fits = size <= kMaxSettingsFileSize;
        EXPECT_EQ(file.read(content), fits ? SettingsIo::Ok : SettingsIo::TooLarge);
        EXPECT_EQ(content, fits ? written : "untouched");
    }
}

TEST_F(SettingsFileFixture, WhatIsNoRegularFileIsRefusedAtOnce) {
    SettingsFile file(folder.string());
    ASSERT_TRUE(file.createFolder());
    const struct {
        const char* kind;
        std::function<bool(const std::string&)> make;
    } cases[] = {
        {"folder", [](const std::string& path) { return fs::create_directory(path); }},
#ifndef _WIN32
        // Opened for reading the usual way, a FIFO waits for a writer that never comes.
        {"fifo", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }},
        {"device",
         [](const std::string& path) {
             std::error_code error;
             fs::create_symlink("/dev/zero", path, error);
             return !error;
         }},
#endif
    };
    for (const auto& [kind, make] : cases) {
        SCOPED_TRACE(kind);
        fs::remove_all(file.path());
        ASSERT_TRUE(make(file.path()));
        test::LogCapture log;
        // Read on a thread of its own, so that a read that blocks fails here instead of hanging the suite.
        auto content = std::make_shared<std::string>("untouched");
        std::packaged_task<SettingsIo()> read([file, content] { return file.read(*content); });
        std::future<SettingsIo> result = read.get_future();
        std::thread(std::move(read)).detach();
        ASSERT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        EXPECT_EQ(result.get(), SettingsIo::NotRegular);
        EXPECT_EQ(*content, "untouched");
        EXPECT_TRUE(log.contains("is not a regular file: not read, the defaults stay"));
        // Nor is it replaced when the window closes.
        const fs::file_type was = fs::symlink_status(file.path()).type();
        EXPECT_EQ(file.write("MultiLan 1\n"), SettingsIo::NotRegular);
        EXPECT_EQ(fs::symlink_status(file.path()).type(), was);
    }
}

// The XDG fallback and these POSIX paths exist only where there is no APPDATA of the system's own.
#ifndef _WIN32
TEST(SettingsFolder, AppDataWinsOverTheXdgFolder) {
    // The case sets the environment the code reads: nothing thread-safe does that, and no other thread
    // runs meanwhile.
    // NOLINTBEGIN(concurrency-mt-unsafe)
    const char* savedAppData = std::getenv("APPDATA");
    const std::string saved = savedAppData ? savedAppData : "";
    const std::string longPath = "/tmp/" + std::string(80, 'a'); // longer than any fixed buffer
    setenv("APPDATA", longPath.c_str(), 1);
    EXPECT_EQ(DefaultSettingsFolder(), longPath + "/Zeltra");
    unsetenv("APPDATA");
    setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(DefaultSettingsFolder(), "/tmp/xdg/Zeltra");
    unsetenv("XDG_CONFIG_HOME");
    if (savedAppData)
        setenv("APPDATA", saved.c_str(), 1);
    // NOLINTEND(concurrency-mt-unsafe)
}
#endif

} // namespace
} // namespace zeltra::gui::logic
