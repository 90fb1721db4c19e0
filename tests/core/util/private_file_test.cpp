// The settings file's disk access: written whole or not at all, read back only from a regular file of a
// bounded size. Runs on every system the core builds for, both halves of the file code included.

#include "util/private_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace zeltra {
namespace {

namespace fs = std::filesystem;

class PrivateFile : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("zeltra_private_file_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string path(const char* name) const { return (m_dir / name).string(); }

    fs::path m_dir;
};

TEST_F(PrivateFile, WrittenContentReadsBackByteForByteAndAReplacementWins) {
    const std::string content("key=value\r\nname=\xE9\x00tail", 21);
    ASSERT_TRUE(WritePrivateFile(path("setting.xml"), content));
    std::string read;
    ASSERT_EQ(ReadRegularFile(path("setting.xml"), 1024, read), FileRead::Ok);
    EXPECT_EQ(read, content);

    ASSERT_TRUE(WritePrivateFile(path("setting.xml"), "short"));
    ASSERT_EQ(ReadRegularFile(path("setting.xml"), 1024, read), FileRead::Ok);
    EXPECT_EQ(read, "short");
}

TEST_F(PrivateFile, WhatCannotBeReadSaysWhy) {
    std::string read;
    EXPECT_EQ(ReadRegularFile(path("absent.xml"), 1024, read), FileRead::Missing);
    fs::create_directories(m_dir / "folder.xml");
    EXPECT_EQ(ReadRegularFile(path("folder.xml"), 1024, read), FileRead::NotRegular);
    std::ofstream(path("large.xml"), std::ios::binary) << std::string(1025, 'x');
    EXPECT_EQ(ReadRegularFile(path("large.xml"), 1024, read), FileRead::TooLarge);
    std::ofstream(path("exact.xml"), std::ios::binary) << std::string(1024, 'x');
    EXPECT_EQ(ReadRegularFile(path("exact.xml"), 1024, read), FileRead::Ok);
    EXPECT_EQ(read.size(), 1024u);
}

TEST_F(PrivateFile, AWriteThatCannotHappenLeavesNothingBehind) {
    EXPECT_FALSE(WritePrivateFile(path("no-such-folder/setting.xml"), "x"));
    EXPECT_FALSE(fs::exists(m_dir / "no-such-folder"));
    fs::create_directories(m_dir / "taken.xml"); // a folder where the file should go
    EXPECT_FALSE(WritePrivateFile(path("taken.xml"), "x"));
    EXPECT_TRUE(fs::is_directory(m_dir / "taken.xml"));
}

} // namespace
} // namespace zeltra
