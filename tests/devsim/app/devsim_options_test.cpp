/*
 * Checks ParseDevsimOptions, which turns a list of argument strings into a ParsedOptions whose
 * error is empty on success and whose options hold the values read. The tests cover the defaults
 * kept for options left out, the "--name=value" form beside "--name value", switches that take no
 * value, and options that only count together. They also check the message given for each
 * malformed command line.
 */
#include "devsim/app/devsim_options.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace zeltra::devsim;

TEST(DevsimOptions, TheNamespaceTestCommandLine) {
    const ParsedOptions parsed =
        ParseDevsimOptions({"--bind", "0.0.0.0", "--devices", "4000", "--first-ip", "10.77.1.1",
                            "--spread-ms", "100", "--relay-tcp", "--lifetime", "12.5", "--verbose"});
    ASSERT_EQ(parsed.error, "");
    const DevsimOptions& o = parsed.options;
    EXPECT_EQ(o.bindAddress, "0.0.0.0");
    EXPECT_EQ(o.deviceCount, 4000);
    EXPECT_EQ(o.firstIp, "10.77.1.1");
    EXPECT_EQ(o.spreadMs, 100);
    EXPECT_TRUE(o.relayTcp);
    EXPECT_DOUBLE_EQ(o.lifetimeSeconds, 12.5);
    EXPECT_TRUE(o.verbose);
    // Neither port was given, so both keep 6666, and the jitter stays unset.
    EXPECT_EQ(o.port, 6666);
    EXPECT_EQ(o.relayPort, 6666);
    EXPECT_FALSE(o.jitterMs);
}

TEST(DevsimOptions, WebInterfaceIsOffUnlessAsked) {
    const ParsedOptions off = ParseDevsimOptions({"--bind", "127.0.0.1", "--config", "devices.json"});
    ASSERT_EQ(off.error, "");
    EXPECT_FALSE(off.options.http);
    // Without --http, the slow-response delay and the reboot time stay 0.
    EXPECT_EQ(off.options.httpSlowMs, 0);
    EXPECT_EQ(off.options.rebootSeconds, 0);

    const ParsedOptions on = ParseDevsimOptions({"--bind", "0.0.0.0", "--config", "devices.json", "--http",
                                                 "--http-slow-ms=400", "--reboot-seconds", "5"});
    ASSERT_EQ(on.error, "");
    EXPECT_TRUE(on.options.http);
    EXPECT_EQ(on.options.httpSlowMs, 400);
    EXPECT_EQ(on.options.rebootSeconds, 5);
}

TEST(DevsimOptions, ValuesMayFollowAnEqualsSign) {
    const ParsedOptions parsed = ParseDevsimOptions(
        {"--bind=127.0.0.1", "--config=devices.json", "--port=7000", "--relay-port=7001", "--jitter-ms=0"});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.configPath, "devices.json");
    EXPECT_EQ(parsed.options.port, 7000);
    EXPECT_EQ(parsed.options.relayPort, 7001);
    // A jitter written out as 0 is accepted, so 0 is inside its range, while 60001 is rejected
    // further down.
    EXPECT_EQ(parsed.options.jitterMs, 0);
}

TEST(DevsimOptions, HelpNeedsNothingElse) {
    // --help alone gives no error, although every other command line needs --bind and a device
    // source.
    const ParsedOptions parsed = ParseDevsimOptions({"--help"});
    EXPECT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.options.help);
}

TEST(DevsimOptions, BadCommandLinesNameTheProblem) {
    const std::vector<std::string> devices = {"--devices", "3", "--first-ip", "10.0.0.1"};
    const auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> arguments = {"--bind", "127.0.0.1"};
        arguments.insert(arguments.end(), devices.begin(), devices.end());
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return arguments;
    };
    // Messages may be partial. The "0" port case shows the full wording with the range 1 to 65535,
    // and later cases check only the part that names the option and the value. Adding --config to
    // the base line counts as giving both device sources.
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {with({"--bogus"}), "unknown option --bogus"},
        {with({"stray"}), "unexpected argument \"stray\""},
        {with({"--port"}), "--port needs a value"},
        {with({"--port", "0"}), "--port: \"0\" is not a whole number from 1 to 65535"},
        {with({"--port", "66x"}), "--port: \"66x\""},
        {with({"--relay-port", "70000"}), "--relay-port: \"70000\""},
        {with({"--spread-ms", "-5"}), "--spread-ms: \"-5\""},
        {with({"--jitter-ms", "60001"}), "--jitter-ms: \"60001\""},
        {with({"--lifetime", "0"}), "--lifetime: \"0\""},
        {with({"--lifetime", "5s"}), "--lifetime: \"5s\""},
        {with({"--relay-tcp=yes"}), "--relay-tcp takes no value"},
        {with({"--http=1"}), "--http takes no value"},
        {with({"--http", "--http-slow-ms", "120001"}), "--http-slow-ms: \"120001\""},
        {with({"--http", "--reboot-seconds", "601"}), "--reboot-seconds: \"601\""},
        {with({"--reboot-seconds", "5"}), "--reboot-seconds goes only with --http"},
        {with({"--http-slow-ms", "5"}), "--http-slow-ms goes only with --http"},
        {with({"--config", "devices.json"}),
         "give either --devices N with --first-ip A.B.C.D, or --config FILE"},
        {{"--devices", "3", "--first-ip", "10.0.0.1"}, "--bind ADDR is required"},
        {{"--bind", "localhost", "--devices", "3", "--first-ip", "10.0.0.1"}, "--bind: \"localhost\""},
        {{"--bind", "127.0.0.1"}, "give either --devices N"},
        {{"--bind", "127.0.0.1", "--devices", "3"}, "--devices needs --first-ip"},
        {{"--bind", "127.0.0.1", "--config", "x.json", "--first-ip", "10.0.0.1"},
         "--first-ip goes only with --devices"},
        {{"--bind", "127.0.0.1", "--devices", "65536", "--first-ip", "10.0.0.1"}, "--devices: \"65536\""},
    };
    for (const auto& c : cases) {
        const ParsedOptions parsed = ParseDevsimOptions(c.arguments);
        // find matches a substring, so each expected message only needs to appear somewhere in the
        // error text.
        EXPECT_NE(parsed.error.find(c.message), std::string::npos)
            << "expected \"" << c.message << "\", got \"" << parsed.error << "\"";
    }
}
