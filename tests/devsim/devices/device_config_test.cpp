/*
 * Checks loading and parsing of the simulator's device configuration. LoadDeviceConfig reads a
 * JSON file and ParseDeviceConfig parses text tagged with a file name; both return a DeviceConfig
 * whose error is empty on success and whose devices vector is filled only then. One test walks the
 * bundled example file device by device, checking both the values it sets and the defaults filled
 * in for keys it leaves out. Another checks the message for an unreadable path. A parameterized
 * suite feeds malformed documents and requires each to yield no devices and an error that starts
 * with the file name followed by text naming the fault.
 */
#include "devsim/devices/device_config.h"
#include "util/fixed_text.h"

#include <cctype>
#include <gtest/gtest.h>
#include <string>

using namespace zeltra;
using namespace zeltra::devsim;

// ZELTRA_DEVSIM_DATA_DIR is joined to the relative path by string-literal concatenation, so the
// example file is found whatever the working directory.
TEST(DeviceConfig, ExampleFileTakesValuesAndFillsDefaults) {
    const DeviceConfig config = LoadDeviceConfig(ZELTRA_DEVSIM_DATA_DIR "/devices.json");
    // ASSERT stops the test here on a parse error, because every later index into devices would
    // otherwise be out of range.
    ASSERT_EQ(config.error, "");
    ASSERT_EQ(config.devices.size(), 6u);
    // The top-level jitter is checked here; per-device values are checked separately through
    // replyJitterMs.
    EXPECT_EQ(config.jitterMs, 0);

    // Indices follow the order in which devices appear in the file's array.
    const SimDevice& lobby = config.devices[0];
    EXPECT_EQ(FieldText(lobby.record.name), "Lobby");
    EXPECT_EQ(FieldText(lobby.record.netmask), "255.0.0.0");
    // idpw is kept as text in the fixed-size record; "1" marks a device that asks for credentials,
    // which is what WantsCredentials tests for in the sim_device tests.
    EXPECT_EQ(FieldText(lobby.record.idpw), "1");
    // user lives on SimDevice, outside the record.
    EXPECT_EQ(lobby.user, "Admin");
    EXPECT_FALSE(lobby.replyJitterMs);

    const SimDevice& recorder = config.devices[1];
    EXPECT_EQ(FieldText(recorder.record.trigger_port), "8080"); // written as a number
    EXPECT_EQ(FieldText(recorder.record.idpw), "0");
    EXPECT_EQ(recorder.replyJitterMs, 20);
    EXPECT_EQ(FieldText(recorder.record.vendor), "Brevane"); // not in the file: the default

    const SimDevice& backDoor = config.devices[2];
    EXPECT_EQ(backDoor.password, "secret");
    EXPECT_EQ(backDoor.user, "Admin");
    // answerBothPasses false means the device replies only to the first search pass, as the
    // SearchAnswers test shows.
    EXPECT_FALSE(backDoor.answerBothPasses);
    EXPECT_TRUE(backDoor.refusesSetNetwork);
    // refusesSetNetwork is checked on two devices, so the key is seen both set and defaulted to
    // false.
    EXPECT_FALSE(lobby.refusesSetNetwork);
    // The model is not compared with a fixed text; it only has to be filled.
    EXPECT_FALSE(FieldText(backDoor.record.model).empty());

    // Silent devices answer neither searches nor set-network commands, as the discovery tests
    // show.
    EXPECT_TRUE(config.devices[3].silent);
    EXPECT_FALSE(config.devices[2].silent);

    // The web interface: generated defaults unless the file says otherwise.
    EXPECT_EQ(lobby.firmware, "V2.4.1");
    EXPECT_EQ(lobby.platform, "A5S66");
    EXPECT_EQ(lobby.buildDate, "Jun 12 2013");
    // All five web-interface switches must default to false on the first device; because one
    // expression covers them, a failure does not say which switch caused it.
    EXPECT_FALSE(lobby.ptz || lobby.unknownPlatform || lobby.closeEarly || lobby.noOk || lobby.flood);
    EXPECT_FALSE(lobby.slowMs);
    EXPECT_EQ(recorder.firmware, "V3.0.7 build 1211");
    EXPECT_EQ(recorder.buildDate, "Sep 30 2011");
    EXPECT_TRUE(recorder.ptz);
    // slow_ms from the file becomes slowMs; the bad cases below limit it to 0 through 120000.
    EXPECT_EQ(recorder.slowMs, 250);
    EXPECT_TRUE(backDoor.unknownPlatform);
    EXPECT_TRUE(backDoor.noOk);
    EXPECT_EQ(config.devices[4].platform, "A5S88");
    EXPECT_TRUE(config.devices[4].closeEarly);
    EXPECT_TRUE(config.devices[5].flood);
}

// On failure no devices are kept, and the error must quote the path so the user can see which file
// failed.
TEST(DeviceConfig, MissingFileNamesThePath) {
    const DeviceConfig config = LoadDeviceConfig("/nonexistent/devices.json");
    EXPECT_TRUE(config.devices.empty());
    // Using find rather than equality leaves room for other text around this fixed part.
    EXPECT_NE(config.error.find("/nonexistent/devices.json: cannot read the file"), std::string::npos)
        << config.error;
}

// One malformed input: what names the test case, text is the whole document handed to
// ParseDeviceConfig, and message is a substring the error must contain.
struct BadConfigCase {
    const char* what;
    const char* text;
    const char* message; // part of the error, after "test.json: "
};

class BadDeviceConfig : public ::testing::TestWithParam<BadConfigCase> {};

// Each case must fail whole: no partial device list survives an error, even when earlier array
// entries were valid, as in the last case.
TEST_P(BadDeviceConfig, IsRefusedWithAMessageNamingTheProblem) {
    const DeviceConfig config = ParseDeviceConfig(GetParam().text, "test.json");
    EXPECT_TRUE(config.devices.empty());
    // rfind from position 0 can only match at the start, so this checks that the error begins with
    // the file-name prefix.
    EXPECT_EQ(config.error.rfind("test.json: ", 0), 0u) << config.error;
    EXPECT_NE(config.error.find(GetParam().message), std::string::npos) << config.error;
}

// Misspelled top-level or device keys are refused rather than ignored (jiter_ms, passwd). The long
// name is 6 × 10 + 4 = 64 characters, one over the 63 limit. In the firmware case, the raw string
// passes JSON escapes that the parser decodes into real CR and LF, which the ordinary expected
// literal holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadDeviceConfig,
    ::testing::Values(
        BadConfigCase{"not json", R"({"devices": [)", "not valid JSON"},
        BadConfigCase{"array at top", "[]", "top level: must be an object"},
        BadConfigCase{"no devices", "{}", "top level: needs a \"devices\" array"},
        BadConfigCase{"empty devices", R"({"devices": []})", "devices: is empty"},
        BadConfigCase{"unknown top key", R"({"devices": [{"ip": "10.0.0.1"}], "jiter_ms": 1})",
                      "top level: unknown key \"jiter_ms\""},
        BadConfigCase{"device not an object", R"({"devices": [5]})", "devices[0]: must be an object"},
        BadConfigCase{"no ip", R"({"devices": [{"mac": "02:00:00:00:00:01"}]})", "devices[0]: has no \"ip\""},
        BadConfigCase{"short ip", R"({"devices": [{"ip": "10.0.0"}]})",
                      "devices[0].ip: \"10.0.0\" is not an IPv4 host address"},
        BadConfigCase{"dashed mac", R"({"devices": [{"ip": "10.0.0.1", "mac": "02-00-00-00-00-01"}]})",
                      "devices[0].mac: \"02-00-00-00-00-01\" is not a MAC address"},
        BadConfigCase{"bad netmask", R"({"devices": [{"ip": "10.0.0.1", "netmask": "255.255.0"}]})",
                      "devices[0].netmask: \"255.255.0\" is not a dotted IPv4 address"},
        BadConfigCase{"port too high", R"({"devices": [{"ip": "10.0.0.1", "trigger_port": "70000"}]})",
                      "devices[0].trigger_port: \"70000\" is not a port"},
        BadConfigCase{"port number zero", R"({"devices": [{"ip": "10.0.0.1", "trigger_port": 0}]})",
                      "devices[0].trigger_port: must be from 1 to 65535"},
        BadConfigCase{"idpw word", R"({"devices": [{"ip": "10.0.0.1", "idpw": "yes"}]})",
                      "devices[0].idpw: must be \"1\""},
        BadConfigCase{"comma in name", R"({"devices": [{"ip": "10.0.0.1", "name": "a,b"}]})",
                      "devices[0].name: \"a,b\" contains a comma"},
        BadConfigCase{
            "name too long",
            R"({"devices": [{"ip": "10.0.0.1", "name": "0123456789012345678901234567890123456789012345678901234567890123"}]})",
            "is longer than 63 characters"},
        BadConfigCase{"name not text", R"({"devices": [{"ip": "10.0.0.1", "name": 5}]})",
                      "devices[0].name: must be a string"},
        BadConfigCase{"silent not bool", R"({"devices": [{"ip": "10.0.0.1", "silent": "yes"}]})",
                      "devices[0].silent: must be true or false"},
        BadConfigCase{"negative jitter", R"({"devices": [{"ip": "10.0.0.1", "jitter_ms": -1}]})",
                      "devices[0].jitter_ms: must be from 0 to 60000"},
        BadConfigCase{"firmware with a line break",
                      R"({"devices": [{"ip": "10.0.0.1", "firmware": "V1\r\nroot.x=1"}]})",
                      "devices[0].firmware: \"V1\r\nroot.x=1\" contains a control character"},
        BadConfigCase{"build date not text", R"({"devices": [{"ip": "10.0.0.1", "build_date": 20110930}]})",
                      "devices[0].build_date: must be a string"},
        BadConfigCase{"slow beyond two minutes", R"({"devices": [{"ip": "10.0.0.1", "slow_ms": 120001}]})",
                      "devices[0].slow_ms: must be from 0 to 120000"},
        BadConfigCase{"flood not bool", R"({"devices": [{"ip": "10.0.0.1", "flood": 1}]})",
                      "devices[0].flood: must be true or false"},
        BadConfigCase{"unknown key in second device",
                      R"({"devices": [{"ip": "10.0.0.1"}, {"ip": "10.0.0.2", "passwd": "x"}]})",
                      "devices[1]: unknown key \"passwd\""}),
    [](const ::testing::TestParamInfo<BadConfigCase>& testCase) {
        // The case's what text becomes the test name. gtest accepts only letters, digits and
        // underscores there, so every other character becomes '_', for example "not json" becomes
        // not_json. The cast to unsigned char keeps isalnum defined for negative char values.
        std::string name = testCase.param.what;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });
