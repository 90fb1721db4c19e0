// The search passes over a scripted channel: waits, slot accounting, the store limit, and the processing
// of stored datagrams into the device list (duplicates, project filter).

#include "discovery/packet.h"
#include "discovery/search.h"
#include "discovery/wire.h"
#include "fake_channel.h"
#include "ip_literal.h"
#include "sample_device.h"
#include "util/fixed_text.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zeltra {
namespace {

using testing::FakeChannel;

// Builds a wire-encoded device reply whose comma-separated fields put the model third, the project
// fourth, the address sixth and the MAC eleventh; the other fields are fixed, so two replies
// differ only in these.
std::string Reply(const std::string& ip, const std::string& mac, const std::string& proj = "MegaPixelCamera",
                  const std::string& model = "CAM") {
    return WireEncodeText("Brevane,01," + model + "," + proj + ",name," + ip +
                          ",80,255.255.0.0,10.77.0.254," + "10.77.0.254," + mac + ",dev,static,0");
}

// Puts the low 24 bits of n into the middle three bytes in lower-case hex, so each n below 2^24
// gets its own MAC; e.g. Mac(1) is 00:0f:00:00:01:01 and Mac(20000) is 00:0f:00:4e:20:01.
std::string Mac(int n) {
    char text[24];
    std::snprintf(text, sizeof text, "00:0f:%02x:%02x:%02x:01", (n >> 16) & 255, (n >> 8) & 255, n & 255);
    return text;
}

// The fixture's devices outlive each run, so a second run would add to what the first listed;
// shownIps records the addresses the collector shows, and sent records the encoded requests.
struct SearchFixture : ::testing::Test {
    DeviceList devices;
    std::vector<std::string> shownIps;
    std::vector<std::string> sent;
    FakeChannel channel;
    std::size_t beyondLimit = 0; // devices processed but not listed, the list being full

    // Builds a new collector over the fixture's list for each run, drives RunSearchPasses with a
    // sender that records each request and returns 0, then keeps the collector's count of devices
    // left out of a full list.
    SearchOutcome run(const std::string& filter = "ALL", DelayWaits waits = WaitsFor(DelayTime::Middle),
                      const std::vector<SearchedAdapter>& heardOn = {}) {
        DeviceCollector collector(devices, filter,
                                  [&](const tComUnitInfo& record) { shownIps.emplace_back(record.ip); });
        const RequestSender send = [&](const char* encoded) {
            sent.emplace_back(encoded);
            return 0;
        };
        SearchOutcome outcome = RunSearchPasses(channel, send, kFlagSearch, waits, collector, {}, heardOn);
        beyondLimit = collector.limit().overLimit();
        return outcome;
    }
};

TEST(DelayTime, WaitsAndCaptions) {
    EXPECT_EQ(WaitsFor(DelayTime::Short).firstMs, 1000);
    EXPECT_EQ(WaitsFor(DelayTime::Short).laterMs, 500);
    EXPECT_EQ(WaitsFor(DelayTime::Middle).firstMs, 3000);
    EXPECT_EQ(WaitsFor(DelayTime::Middle).laterMs, 1000);
    EXPECT_EQ(WaitsFor(DelayTime::Long).firstMs, 5000);
    EXPECT_EQ(WaitsFor(DelayTime::Long).laterMs, 4000);
    // A substring test, "Short" before "Long", anything else Middle.
    EXPECT_EQ(DelayTimeFromCaption("Short", "Short", "Long"), DelayTime::Short);
    // Trailing spaces still match, since only a substring is sought.
    EXPECT_EQ(DelayTimeFromCaption("Long  ", "Short", "Long"), DelayTime::Long);
    EXPECT_EQ(DelayTimeFromCaption("Middle", "Short", "Long"), DelayTime::Middle);
    // The captions are arguments: "Court" given as the Short caption selects Short.
    EXPECT_EQ(DelayTimeFromCaption("Court", "Court", "Long"), DelayTime::Short);
}

// With nothing queued, each of the two passes sends one request and waits only its first timeout,
// 1000 ms for Short, before falling quiet.
TEST_F(SearchFixture, NoAnswerWaitsTheFirstTimeOutInEachPass) {
    const SearchOutcome outcome = run("ALL", WaitsFor(DelayTime::Short));
    EXPECT_EQ(channel.waits(), (std::vector<int>{1000, 1000}));
    EXPECT_EQ(sent.size(), 2u);
    // The explicit length of 16 makes the comparison include the request's trailing NUL.
    EXPECT_EQ(WireDecodeText(sent[0]), std::string("Brevane,00,????\0", 16));
    EXPECT_EQ(outcome.firstPassCount + outcome.secondPassCount, 0);
    EXPECT_TRUE(devices.empty());
}

TEST_F(SearchFixture, LaterWaitsFollowTheFirstSuccessfulOne) {
    channel.queueDatagram(Reply("10.77.1.1", Mac(1)));
    channel.queueDatagram(Reply("10.77.1.2", Mac(2)));
    channel.queueQuiet();
    channel.queueDatagram(Reply("10.77.1.3", Mac(3)));
    channel.queueQuiet();
    const SearchOutcome outcome = run();
    EXPECT_EQ(channel.waits(), (std::vector<int>{3000, 1000, 1000, 3000, 1000}));
    EXPECT_EQ(outcome.firstPassCount, 2);
    EXPECT_EQ(outcome.secondPassCount, 1);
    EXPECT_EQ(devices.size(), 3u);
}

TEST_F(SearchFixture, DuplicatesAreDroppedButSameMacAtAnotherAddressIsKept) {
    channel.queueDatagram(Reply("10.77.1.1", Mac(1)));
    channel.queueDatagram(Reply("10.77.1.9", Mac(1)));
    channel.queueQuiet();
    channel.queueDatagram(Reply("10.77.1.1", Mac(1))); // the same device answering the second pass
    channel.queueQuiet();
    const SearchOutcome outcome = run();
    EXPECT_EQ(outcome.added, 2);
    EXPECT_EQ(shownIps, (std::vector<std::string>{"10.77.1.1", "10.77.1.9"}));
}

// The decoy has the real device's address and MAC but other values in the ninth and tenth fields;
// the list still holds two devices, and Mac(1) is marked disputed, also under its upper-case
// spelling, until clear.
TEST_F(SearchFixture, ADecoyCopyingAnAddressAndMacWithOtherFieldsDisputesTheMac) {
    const std::string decoy = WireEncodeText("Brevane,01,CAM,MegaPixelCamera,name,10.77.1.1,80,255.255.0.0,"
                                             "10.77.0.66,10.77.0.66," +
                                             Mac(1) + ",dev,static,0");
    channel.queueDatagram(decoy);
    channel.queueDatagram(Reply("10.77.1.1", Mac(1)));
    channel.queueDatagram(Reply("10.77.1.2", Mac(2)));
    channel.queueQuiet();
    channel.queueDatagram(Reply("10.77.1.2", Mac(2))); // the same device answering the second pass
    channel.queueQuiet();
    run();
    EXPECT_EQ(devices.size(), 2u);
    EXPECT_TRUE(devices.macDisputed(Mac(1)));
    EXPECT_TRUE(devices.macDisputed("00:0F:00:00:01:01"));
    EXPECT_FALSE(devices.macDisputed(Mac(2)));
    devices.clear();
    EXPECT_FALSE(devices.macDisputed(Mac(1)));
}

// Two LANs: 10.0.0.5/8 and 192.168.1.10/24.
const std::vector<SearchedAdapter> kTwoLans = {{Ip("10.0.0.5"), 0xFF000000u},
                                               {Ip("192.168.1.10"), 0xFFFFFF00u}};

// Returns the adapter text of each record, in list order.
std::vector<std::string> AdaptersHeardOn(const DeviceList& devices) {
    std::vector<std::string> heardOn;
    for (const tComUnitInfo& record : devices)
        heardOn.push_back(devices.heardOnText(record));
    return heardOn;
}

TEST_F(SearchFixture, SeveralAdaptersListADeviceOnceUnderTheAdapterWhoseSubnetHoldsIt) {
    // The device of the first LAN answers the second adapter first (a host there repeats it); the one of
    // the second LAN is repeated on the first, with another model; one outside both subnets is heard on
    // both, by the second adapter first.
    channel.queueDatagramFrom(1, Reply("10.77.1.1", Mac(1)));
    channel.queueDatagramFrom(1, Reply("172.16.5.5", Mac(4)));
    channel.queueDatagramFrom(0, Reply("192.168.1.50", Mac(2), "MegaPixelCamera", "IMPOSTOR"));
    channel.queueDatagramFrom(1, Reply("192.168.1.50", Mac(2)));
    channel.queueDatagramFrom(0, Reply("10.77.1.1", Mac(1)));
    channel.queueDatagramFrom(0, Reply("172.16.5.5", Mac(4)));
    channel.queueQuiet();
    channel.queueQuiet();
    const SearchOutcome outcome = run("ALL", WaitsFor(DelayTime::Short), kTwoLans);
    EXPECT_EQ(outcome.added, 3);
    EXPECT_EQ(shownIps, (std::vector<std::string>{"10.77.1.1", "192.168.1.50", "172.16.5.5"}));
    EXPECT_EQ(AdaptersHeardOn(devices),
              (std::vector<std::string>{"10.0.0.5", "192.168.1.10", "192.168.1.10"}));
    // The IMPOSTOR copy came first, but from the adapter outside the device's subnet, so the
    // listed record is the one heard on 192.168.1.10.
    EXPECT_STREQ(devices.find("192.168.1.50", Mac(2).c_str())->model, "CAM"); // the device's own record
    EXPECT_FALSE(devices.macDisputed(Mac(1)));                                // the same device, heard twice
    EXPECT_TRUE(devices.macDisputed(Mac(2))); // another record under its address and MAC
}

TEST_F(SearchFixture, OfTwoSubnetsHoldingAnAddressTheNarrowerIsItsHome) {
    // A site-wide 10.0.0.0/8 beside a camera LAN 10.77.1.0/24: the system routes 10.77.1.50 through the
    // camera LAN, so a host on the wide one repeating the device's record does not take its commands.
    const std::vector<SearchedAdapter> nested = {{Ip("10.0.0.5"), 0xFF000000u},
                                                 {Ip("10.77.1.10"), 0xFFFFFF00u}};
    channel.queueDatagramFrom(0, Reply("10.77.1.50", Mac(2), "MegaPixelCamera", "IMPOSTOR"));
    channel.queueDatagramFrom(1, Reply("10.77.1.50", Mac(2)));
    channel.queueQuiet();
    channel.queueQuiet();
    run("ALL", WaitsFor(DelayTime::Short), nested);
    const tComUnitInfo* device = devices.find("10.77.1.50", Mac(2).c_str());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(devices.heardOnText(*device), "10.77.1.10");
    EXPECT_STREQ(device->model, "CAM");
}

// kDatagramsPerPass + 5 datagrams alternate between the two adapters, so neither reaches its own
// limit: all are counted in the first pass, and the store is not reported full.
TEST_F(SearchFixture, EachAdapterOfASearchHasThePassLimitOfOne) {
    for (int i = 0; i < kDatagramsPerPass + 5; ++i)
        channel.queueDatagramFrom(i % 2, Reply("10.77.1.1", Mac(1)));
    channel.queueQuiet();
    const SearchOutcome outcome = run("ALL", WaitsFor(DelayTime::Short), kTwoLans);
    EXPECT_EQ(outcome.firstPassCount, kDatagramsPerPass + 5);
    EXPECT_FALSE(outcome.storeFull);
}

// Adapter 0 is counted only up to kDatagramsPerPass, while the single datagram of adapter 1 is
// still read, so firstPassCount is the limit plus one.
TEST_F(SearchFixture, AFloodOnOneAdapterDoesNotHideTheDevicesOfAnother) {
    // 20,000 devices on the first LAN answer before the one of the second.
    constexpr int kFlood = 20000;
    for (int i = 0; i < kFlood; ++i)
        channel.queueDatagramFrom(
            0, Reply("10.77." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1), Mac(i)));
    channel.queueDatagramFrom(1, Reply("192.168.1.50", Mac(kFlood)));
    channel.queueQuiet();
    channel.queueQuiet();
    const SearchOutcome outcome = run("ALL", WaitsFor(DelayTime::Short), kTwoLans);
    EXPECT_EQ(outcome.firstPassCount, kDatagramsPerPass + 1); // the flood beyond its limit is dropped
    const tComUnitInfo* device = devices.find("192.168.1.50", Mac(kFlood).c_str());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(devices.heardOnText(*device), "192.168.1.10");
    // The list ends at kMaxListedDevices, and the device of the second LAN is among them.
    EXPECT_EQ(devices.size(), kMaxListedDevices);
}

// With filter IP-Cam only the MegaPixelCamera record is shown; the VideoServer one is listed
// though not shown, and its repeat in the second pass adds nothing.
TEST_F(SearchFixture, FilteredDevicesStayInTheListAndAreStillDeduplicated) {
    channel.queueDatagram(Reply("10.77.1.1", Mac(1), "MegaPixelCamera"));
    channel.queueDatagram(Reply("10.77.1.2", Mac(2), "VideoServer"));
    channel.queueQuiet();
    channel.queueDatagram(Reply("10.77.1.2", Mac(2), "VideoServer"));
    channel.queueQuiet();
    run("IP-Cam");
    EXPECT_EQ(shownIps, (std::vector<std::string>{"10.77.1.1"}));
    EXPECT_EQ(devices.size(), 2u);
    EXPECT_NE(devices.find("10.77.1.2", Mac(2).c_str()), nullptr);
}

// Nothing quiet is queued, so the first pass ends at its limit with five datagrams still waiting,
// and the second pass reads those five.
TEST_F(SearchFixture, EachPassStopsAtItsLimitAndTheSecondContinuesInTheNextSlot) {
    for (int i = 0; i < kDatagramsPerPass + 5; ++i)
        channel.queueDatagram(
            Reply("10.1." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1), Mac(i)));
    const SearchOutcome outcome = run();
    EXPECT_EQ(outcome.firstPassCount, kDatagramsPerPass);
    EXPECT_EQ(outcome.secondPassCount, 5);
    EXPECT_FALSE(outcome.storeFull); // only the second pass's overflow is reported
    // Every datagram names a new device, so each one is either listed or counted as beyond the
    // list's limit.
    EXPECT_EQ(devices.size() + beyondLimit, static_cast<std::size_t>(kDatagramsPerPass + 5));
}

// With 2 × limit + 3 datagrams, each pass stops at its limit, three stay unread on the channel,
// and the second pass's stop is reported as storeFull.
TEST_F(SearchFixture, SecondPassOverflowIsReportedAndEverythingStoredIsProcessed) {
    for (int i = 0; i < 2 * kDatagramsPerPass + 3; ++i)
        channel.queueDatagram(
            Reply("10.2." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1), Mac(i)));
    const SearchOutcome outcome = run();
    EXPECT_TRUE(outcome.storeFull);
    EXPECT_EQ(outcome.secondPassCount, kDatagramsPerPass);
    EXPECT_EQ(channel.pending(), 3u);
    EXPECT_EQ(devices.size(), kMaxListedDevices);
    // All 2 × limit stored datagrams were processed: those not listed are counted beyond the
    // limit.
    EXPECT_EQ(devices.size() + beyondLimit, static_cast<std::size_t>(2 * kDatagramsPerPass));
}

// A datagram that is not base64 and one of 70,000 bytes come first; the valid reply after them is
// still shown, and neither of them shows anything.
TEST_F(SearchFixture, GarbageAndOverlongDatagramsDoNotDisturbTheOthers) {
    channel.queueDatagram("\x01\x02 not base64 at all");
    channel.queueDatagram(std::string(70000, 'A'));
    channel.queueDatagram(Reply("10.77.1.1", Mac(1)));
    channel.queueQuiet();
    channel.queueQuiet();
    run();
    EXPECT_EQ(shownIps, (std::vector<std::string>{"10.77.1.1"}));
}

// ReceivePass is driven directly with one reply, limit − 1 empty datagrams and a second reply; the
// empties count towards the limit, so the pass stops before the second reply, with one slot filled
// and that reply left pending.
TEST(ReceivePass, EmptyDatagramsCountTowardsTheLimitButTakeNoSlot) {
    FakeChannel channel;
    channel.queueDatagram(Reply("10.77.1.1", Mac(1)));
    for (int i = 0; i < kDatagramsPerPass - 1; ++i)
        channel.queueDatagram("");
    channel.queueDatagram(Reply("10.77.1.2", Mac(2)));
    ReceiveSlots slots;
    std::vector<std::uint8_t> buffer(kDatagramBufferSize);
    // 1000 and 500 are the first and later waits in ms; the channel's own clock times the pass.
    const PassResult result = ReceivePass(channel, slots, buffer.data(), 1000, 500, channel.clock());
    EXPECT_EQ(result.received, kDatagramsPerPass);
    EXPECT_TRUE(result.storeFull);
    EXPECT_EQ(slots.count(), 1);
    EXPECT_EQ(channel.pending(), 1u);
}

// An empty datagram every 300 ms never lets a 500 ms later wait fall quiet, so only
// kPassDeadlineMs ends the pass, and the empties fill no slot.
TEST(ReceivePass, ADeviceTricklingEmptyDatagramsCannotHoldAShortPass) {
    FakeChannel channel;
    constexpr int kEveryMs = 300;
    for (int i = 0; i < 1000; ++i) // five minutes of them
        channel.queueDatagramAfter(kEveryMs, "");
    ReceiveSlots slots;
    std::vector<std::uint8_t> buffer(kDatagramBufferSize);
    const DelayWaits waits = WaitsFor(DelayTime::Short);
    const PassResult result =
        ReceivePass(channel, slots, buffer.data(), waits.firstMs, waits.laterMs, channel.clock());
    // The first wait ended when the first datagram came; the pass ends at most 10 s after that.
    EXPECT_LE(channel.nowMs(), kEveryMs + kPassDeadlineMs);
    EXPECT_GE(channel.nowMs(), kPassDeadlineMs); // and not before: the device never fell quiet
    // Each datagram arrives 300 ms after the one before, so the count read equals the elapsed time
    // divided by 300.
    EXPECT_EQ(result.received, static_cast<int>(channel.nowMs() / kEveryMs));
    EXPECT_FALSE(result.storeFull);
    EXPECT_EQ(slots.count(), 0);
}

// Replies reach the callback in order; the empty datagram between them is not handed on, the reply
// 400 ms later still is, and the call ends on a wait of kCommandReplyWaitMs that hears nothing.
TEST(ReceiveCommandReplies, HandsOnEveryReplyAndEndsOnAQuietWait) {
    FakeChannel channel;
    channel.queueDatagram(WireEncodeText("Brevane,01,first"));
    channel.queueDatagram("");
    channel.queueDatagramAfter(400, WireEncodeText("Brevane,01,second"));
    std::vector<std::string> replies;
    const int read = ReceiveCommandReplies(
        channel,
        [&replies](const std::uint8_t* decoded, std::size_t) {
            replies.emplace_back(reinterpret_cast<const char*>(decoded));
            return true;
        },
        channel.clock());
    EXPECT_EQ(read, 2);
    EXPECT_EQ(replies, (std::vector<std::string>{"Brevane,01,first", "Brevane,01,second"}));
    EXPECT_EQ(channel.waits().back(), kCommandReplyWaitMs);
}

// With an empty datagram every 300 ms, the call returns within kPassDeadlineMs having handed on
// none; a flood of limit + 10 replies is read only up to kDatagramsPerPass, leaving 10 pending.
TEST(ReceiveCommandReplies, ASenderThatNeverFallsQuietCannotHoldTheCommand) {
    FakeChannel trickle;
    for (int i = 0; i < 1000; ++i) // five minutes of empty datagrams, one every 0.3 s
        trickle.queueDatagramAfter(300, "");
    int handled = 0;
    const auto count = [&handled](const std::uint8_t*, std::size_t) {
        ++handled;
        return true;
    };
    ReceiveCommandReplies(trickle, count, trickle.clock());
    EXPECT_LE(trickle.nowMs(), kPassDeadlineMs);
    EXPECT_EQ(handled, 0);

    FakeChannel flood;
    for (int i = 0; i < kDatagramsPerPass + 10; ++i)
        flood.queueDatagram(WireEncodeText("Brevane,01,x"));
    EXPECT_EQ(ReceiveCommandReplies(flood, count, flood.clock()), kDatagramsPerPass);
    EXPECT_EQ(flood.pending(), 10u);
}

// A callback that returns false leaves its datagram uncounted, so 6,000 of them do not use up the
// limit before the answer, and the result counts only the true returns.
TEST(ReceiveCommandReplies, JunkDoesNotCountTowardsTheLimitButTheDeadlineHolds) {
    // 6,000 datagrams that are no reply about the device, then the device's answer: it is still heard.
    FakeChannel channel;
    for (int i = 0; i < 6000; ++i)
        channel.queueDatagram(WireEncodeText("junk"));
    channel.queueDatagram(WireEncodeText("answer"));
    std::vector<std::string> answers;
    const auto onlyAnswers = [&answers](const std::uint8_t* decoded, std::size_t) {
        const std::string text(reinterpret_cast<const char*>(decoded));
        if (text == "answer")
            answers.push_back(text);
        return text == "answer";
    };
    EXPECT_EQ(ReceiveCommandReplies(channel, onlyAnswers, channel.clock()), 1);
    EXPECT_EQ(answers.size(), 1u);

    // Junk one datagram every 0.3 s never falls quiet: the deadline ends the wait.
    FakeChannel endless;
    for (int i = 0; i < 1000; ++i)
        endless.queueDatagramAfter(300, WireEncodeText("junk"));
    EXPECT_EQ(ReceiveCommandReplies(endless, onlyAnswers, endless.clock()), 0);
    EXPECT_LE(endless.nowMs(), kPassDeadlineMs);
    EXPECT_GT(endless.pending(), 0u);
}

// Texts are separated by NULs: the two 01 records are parsed, the 05 text is passed over without
// being counted, and the empty text made by the double NUL ends the walk, so record C is never
// read.
TEST(ParserPlainPkg, WalksSeveralTextsAndStopsAtAnEmptyOne) {
    DeviceList devices;
    DeviceCollector collector(devices, "ALL", {});
    std::string buffer = "Brevane,01,A,NVR,n,10.0.0.1,80,255.0.0.0,g,d,00:00:00:00:00:01,x,y";
    buffer += '\0';
    buffer += "Brevane,05,ignored";
    buffer += '\0';
    buffer += "Brevane,01,B,NVR,n,10.0.0.2,80,255.0.0.0,g,d,00:00:00:00:00:02,x,y";
    buffer += '\0';
    buffer += '\0';
    buffer += "Brevane,01,C,NVR,n,10.0.0.3,80,255.0.0.0,g,d,00:00:00:00:00:03,x,y";
    buffer += '\0';
    EXPECT_EQ(collector.ParserPlainPkg(reinterpret_cast<const std::uint8_t*>(buffer.data()), buffer.size()),
              2);
    EXPECT_EQ(devices.size(), 2u);
}

// The record has no NUL after it and ends at its MAC, yet it is still parsed and counted.
TEST(ParserPlainPkg, TextWithoutTerminatorEndsAtTheBufferLength) {
    DeviceList devices;
    DeviceCollector collector(devices, "ALL", {});
    const std::string buffer = "Brevane,01,A,NVR,n,10.0.0.1,80,255.0.0.0,g,d,00:00:00:00:00:01";
    EXPECT_EQ(collector.ParserPlainPkg(reinterpret_cast<const std::uint8_t*>(buffer.data()), buffer.size()),
              1);
}

// Seven addresses a device cannot hold are counted as notDevices and never listed; of 4010 valid
// devices kMaxListedDevices are listed, starting with the first, and the remaining 4010 −
// kMaxListedDevices are counted over the limit.
TEST(ParserPlainPkg, ListsOnlyAddressesADeviceCanHoldAndAtMost4000Devices) {
    // Every way but the relay page hands its records to the collector: broadcast, UDP and TCP relay.
    std::string buffer;
    const auto add = [&buffer](const std::string& ip, int n) {
        buffer += "Brevane,01,A,NVR,n," + ip + ",80,255.0.0.0,g,d," + Mac(n) + ",x,y";
        buffer += '\0';
    };
    const char* const notDevices[] = {"127.0.0.1",       "127.1",     "0.0.0.9",        "224.0.0.1",
                                      "239.255.255.250", "240.0.0.1", "255.255.255.254"};
    int n = 0;
    for (const char* ip : notDevices)
        add(ip, n++);
    constexpr int kDevices = 4010;
    for (int i = 0; i < kDevices; ++i)
        add("10.2." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1), n++);
    DeviceList devices;
    std::vector<std::string> shown;
    DeviceCollector collector(devices, "ALL",
                              [&shown](const tComUnitInfo& record) { shown.emplace_back(record.ip); });
    EXPECT_EQ(collector.ParserPlainPkg(reinterpret_cast<const std::uint8_t*>(buffer.data()), buffer.size()),
              static_cast<int>(kMaxListedDevices));
    EXPECT_EQ(devices.size(), kMaxListedDevices);
    ASSERT_EQ(shown.size(), kMaxListedDevices);
    EXPECT_EQ(shown.front(), "10.2.0.1");
    EXPECT_EQ(collector.limit().notDevices(), std::size(notDevices));
    EXPECT_EQ(collector.limit().overLimit(), kDevices - kMaxListedDevices);
    // Devices answer both passes of a search: their second answers add no row and no device left out.
    EXPECT_EQ(collector.ParserPlainPkg(reinterpret_cast<const std::uint8_t*>(buffer.data()), buffer.size()),
              0);
    // Neither count grows on the repeat: a known invalid address, or a device already over the
    // limit, is not counted twice.
    EXPECT_EQ(collector.limit().notDevices(), std::size(notDevices));
    EXPECT_EQ(collector.limit().overLimit(), kDevices - kMaxListedDevices);
}

} // namespace
} // namespace zeltra

namespace zeltra {
namespace {

// append keeps a record with the same address and MAC as one already listed, find returns the
// earlier of them, and after a move the found pointer is the moved list's first element.
TEST(DeviceList, LookupsSurviveAMoveAndFirstRecordWins) {
    DeviceList devices;
    tComUnitInfo first{};
    std::strcpy(first.ip, "10.0.0.1");
    std::strcpy(first.mac, "00:00:00:00:00:01");
    std::strcpy(first.name, "first");
    tComUnitInfo second = first;
    std::strcpy(second.name, "second");
    devices.append(first);
    devices.append(second); // the list keeps both; lookups find the first
    DeviceList moved = std::move(devices);
    const tComUnitInfo* found = moved.find("10.0.0.1", "00:00:00:00:00:01");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->name, "first");
    EXPECT_EQ(found, &*moved.begin());
    EXPECT_EQ(moved.find("10.0.0.1", "00:00:00:00:00:02"), nullptr);
}

tComUnitInfo Record(const char* ip, const char* mac, const char* name) {
    return DeviceRecord({.name = name, .ip = ip, .mac = mac});
}

std::string NameAt(const DeviceList& devices, const char* ip, const char* mac) {
    const tComUnitInfo* found = devices.find(ip, mac);
    return found ? std::string(FieldText(found->name)) : "(none)";
}

TEST(DeviceList, ReplaceAndEraseKeepTheLookupsTrue) {
    DeviceList devices;
    devices.append(Record("10.0.0.1", "AA", "first"));
    devices.append(Record("10.0.0.2", "BB", "other"));
    devices.append(Record("10.0.0.1", "AA", "second")); // a twin: lookups find the first

    // The first moves: its twin is found at the old address now, the moved one at the new.
    ASSERT_NE(devices.replace("10.0.0.1", "AA", Record("10.0.0.9", "AA", "moved")), nullptr);
    EXPECT_EQ(NameAt(devices, "10.0.0.9", "AA"), "moved");
    EXPECT_EQ(NameAt(devices, "10.0.0.1", "AA"), "second");
    EXPECT_EQ(devices.begin()->name, std::string("moved")); // its place in the list kept

    // Moving onto a listed address: the earlier record in the list is the one found.
    ASSERT_NE(devices.replace("10.0.0.2", "BB", Record("10.0.0.9", "AA", "late")), nullptr);
    EXPECT_EQ(NameAt(devices, "10.0.0.9", "AA"), "moved");
    EXPECT_EQ(NameAt(devices, "10.0.0.2", "BB"), "(none)");

    EXPECT_TRUE(devices.erase("10.0.0.9", "AA"));
    EXPECT_EQ(NameAt(devices, "10.0.0.9", "AA"), "late");
    EXPECT_EQ(devices.size(), 2u);
    EXPECT_FALSE(devices.erase("10.0.0.2", "BB"));
    EXPECT_EQ(devices.replace("10.0.0.2", "BB", Record("10.0.0.3", "BB", "none")), nullptr);
}

// The adapter given to append stays with a record through replace and through a move of the list;
// a record appended without one, or after erase or clear has freed its place, reports an empty
// text.
TEST(DeviceList, TheAdapterARecordWasHeardOnFollowsItUntilItGoes) {
    DeviceList devices;
    devices.append(Record("10.0.0.1", "AA", "wired"), Ip("10.0.0.5"));
    const tComUnitInfo& relayed = devices.append(Record("10.0.0.2", "BB", "relayed"));
    EXPECT_EQ(devices.heardOnText(relayed), "");
    const tComUnitInfo* moved = devices.replace("10.0.0.1", "AA", Record("10.0.0.9", "AA", "moved"));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(devices.heardOnText(*moved), "10.0.0.5");
    DeviceList kept = std::move(devices);
    EXPECT_EQ(kept.heardOnText(*kept.find("10.0.0.9", "AA")), "10.0.0.5");
    // A record listed later in the freed place inherits nothing.
    ASSERT_TRUE(kept.erase("10.0.0.9", "AA"));
    const tComUnitInfo& later = kept.append(Record("10.0.0.3", "CC", "later"));
    EXPECT_EQ(kept.heardOnText(later), "");
    kept.clear();
    EXPECT_EQ(kept.heardOnText(kept.append(Record("10.0.0.1", "AA", "again"))), "");
}

} // namespace
} // namespace zeltra
