// Digest authentication: the hashes against independently computed values, the challenge parsing, and
// the whole reboot dialogue against a loopback recorder that checks every response hash itself.

#include "devicecmd/command_result_text.h"
#include "devicecmd/digest_auth.h"
#include "devicecmd/digest_reboot.h"
#include "loopback_http_server.h"
#include "util/md5.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

namespace zeltra {
namespace {

using test::LoopbackHttpServer;
using test::ServerReply;

TEST(DigestResponse, MatchesIndependentlyComputedHashes) {
    // RFC 2617 section 3.5's own example.
    EXPECT_EQ(DigestResponse("Mufasa", "Circle Of Life",
                             {"testrealm@host.com", "auth", "dcd98b7102dd2f0e8b11d0f600bfb0c093"},
                             "/dir/index.html", "00000001", "0a4f113b"),
              "6629fae49393a05397450978507c4ef1");
    // The values below were computed with Python's hashlib:
    //   h = lambda s: hashlib.md5(s.encode()).hexdigest()
    //   h(":".join([h(f"{user}:{realm}:{password}"), nonce, nc, cnonce, qop, h(f"GET:{uri}")]))
    EXPECT_EQ(DigestResponse("Admin", "8642", {"NVR-Realm", "auth", "n0nce-Login-1"}, "/auth/login",
                             "00000001", "c1c1c1c1"),
              "bb0fcba4a6a14ddfcdcec501255be2f8");
    // Second nonce and nonce count with the reboot URI and its query string, the same inputs the
    // recorder checks in the full dialogue below.
    EXPECT_EQ(DigestResponse("Admin", "8642", {"NVR-Realm", "auth", "n0nce-Reboot-2"},
                             "/auth/config.set?REBOOT&THREAD_ID=77", "00000002", "c2c2c2c2"),
              "44221ca220b900056d621b4a1f5fe746");
    // Empty user and password still hash, with their colons kept in the joined text.
    EXPECT_EQ(DigestResponse("", "", {"r", "auth", "n"}, "/auth/login", "00000001", "c"),
              "aa1899cfc0e08cccc57541df4960d3ec");
}

// A quoted realm keeps its space, a bare qop is read up to the comma, and an '=' inside a quoted
// nonce stays part of the value.
TEST(DigestChallenge, ReadsQuotedAndBareValues) {
    const auto challenge = ParseDigestChallenge("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest "
                                                "realm=\"NVR Realm\", qop=auth, nonce=\"abc=def\"\r\n");
    ASSERT_TRUE(challenge);
    EXPECT_EQ(challenge->realm, "NVR Realm");
    EXPECT_EQ(challenge->qop, "auth");
    EXPECT_EQ(challenge->nonce, "abc=def");

    // The key must match where it starts: the nonce inside cnonce="x" is not taken.
    EXPECT_EQ(ChallengeValue("cnonce=\"x\", nonce=\"y\"", "nonce="), "y");
    // An unclosed quote, or a line break inside the quotes, yields nothing, so a value cannot run
    // into the next header.
    EXPECT_FALSE(ChallengeValue("nonce=\"unterminated", "nonce="));
    EXPECT_FALSE(ChallengeValue("nonce=\"a\r\nX: b\"", "nonce="));
    EXPECT_FALSE(ParseDigestChallenge("Digest realm=\"r\", nonce=\"n\"")); // no qop
}

// The ID needs both brackets, at least one character between them and no space inside.
TEST(RebootThreadId, TextBetweenTheBrackets) {
    EXPECT_EQ(RebootThreadId("login OK ID=[4711] bye"), "4711");
    EXPECT_FALSE(RebootThreadId("ID=[4711"));
    EXPECT_FALSE(RebootThreadId("ID=[]"));
    EXPECT_FALSE(RebootThreadId("ID=[47 11]"));
    EXPECT_FALSE(RebootThreadId("no id"));
}

// The named field of a Digest authorization line: quoted or bare.
std::string AuthField(const std::string& request, const std::string& name) {
    // Only the Authorization line is searched, so a field of the same name in another header is
    // not picked up.
    const std::size_t line = request.find("Authorization: Digest ");
    if (line == std::string::npos)
        return {};
    const std::string header = request.substr(line, request.find("\r\n", line) - line);
    // The name must follow a space or comma, so looking up nonce does not stop inside cnonce.
    std::size_t at = header.find(" " + name + "=");
    if (at == std::string::npos)
        at = header.find("," + name + "=");
    if (at == std::string::npos)
        return {};
    // Steps over the separator before the name and the '=' after it.
    at += name.size() + 2;
    // A quoted value runs to the next quote; a bare one runs to the next comma, or to the end of
    // the line when none follows.
    if (header[at] == '"')
        return header.substr(at + 1, header.find('"', at + 1) - at - 1);
    return header.substr(at, header.find(',', at) - at);
}

// A recorder that runs the dialogue and checks every Digest response with its own arithmetic.
class Recorder final {
public:
    // The password the recorder hashes with; a client sending another gets refused().
    std::string password = "8642";
    // The 77 in ThreadID is what the reboot request line below expects in its URI.
    std::string loginAnswer = "HTTP/1.1 200 OK\r\n\r\nThreadID=[77]";
    // When false, an unsigned reboot order is answered at once instead of challenged.
    bool rebootNeedsDigest = true;
    std::string rebootAnswer = "HTTP/1.1 200 OK\r\n\r\nrebooting";

    test::RequestHandler handler() {
        return [this](const std::string& request) {
            // rfind with position 0 is a prefix test on the request line.
            const bool login = request.rfind("GET /auth/login HTTP/1.1\r\n", 0) == 0;
            const bool reboot =
                request.rfind("GET /auth/config.set?REBOOT&THREAD_ID=77 HTTP/1.1\r\n", 0) == 0;
            const bool signed_ = request.find("Authorization: Digest ") != std::string::npos;
            // Unsigned login and reboot get a 401 with their own nonce; signed ones are checked
            // with nonce count 00000001 for login and 00000002 for reboot.
            if (login && !signed_)
                return challenge("n0nce-Login-1");
            if (login)
                return verified(request, "n0nce-Login-1", "/auth/login", "00000001")
                           ? ServerReply{loginAnswer}
                           : refused();
            if (reboot && !signed_)
                return rebootNeedsDigest ? challenge("n0nce-Reboot-2") : ServerReply{rebootAnswer};
            if (reboot)
                return verified(request, "n0nce-Reboot-2", "/auth/config.set?REBOOT&THREAD_ID=77", "00000002")
                           ? ServerReply{rebootAnswer}
                           : refused();
            // Anything else, including a reboot for another thread ID, gets 404.
            return ServerReply{"HTTP/1.1 404 Not Found\r\n\r\n"};
        };
    }

    // Counts signed requests whose response hash matched; a full dialogue makes two.
    std::atomic<int> verifiedResponses{0};

private:
    static ServerReply challenge(const std::string& nonce) {
        return {"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"NVR-Realm\", qop=\"auth\", "
                "nonce=\"" +
                nonce + "\"\r\n\r\n"};
    }
    static ServerReply refused() { return {"HTTP/1.1 401 Unauthorized\r\n\r\n"}; }

    bool verified(const std::string& request, const std::string& nonce, const std::string& uri,
                  const std::string& nc) {
        // Every field must match exactly, including the MD5 algorithm, before the hash is worked
        // out; the cnonce is taken from the request as sent.
        if (AuthField(request, "username") != "Admin" || AuthField(request, "realm") != "NVR-Realm" ||
            AuthField(request, "nonce") != nonce || AuthField(request, "uri") != uri ||
            AuthField(request, "nc") != nc || AuthField(request, "qop") != "auth" ||
            AuthField(request, "algorithm") != "MD5")
            return false;
        // ha1 uses the recorder's password, so a wrong client password gives a different expected
        // hash.
        const std::string ha1 = Md5Hex("Admin:NVR-Realm:" + password);
        const std::string ha2 = Md5Hex("GET:" + uri);
        const std::string expected =
            Md5Hex(ha1 + ":" + nonce + ":" + nc + ":" + AuthField(request, "cnonce") + ":auth:" + ha2);
        const bool match = AuthField(request, "response") == expected;
        verifiedResponses += match ? 1 : 0;
        return match;
    }
};

class DigestRebootTest : public ::testing::Test {
protected:
    // Short waits keep the exchanges quick; the client nonce is c1c1c1c1 on the first call and
    // c2c2c2c2 after, the values the fixed hashes above were computed with.
    DigestRebootTest() {
        m_options.waitMs = 20;
        m_options.connectRetryPauseMs = 1;
        m_options.clientNonce = [this] { return ++m_nonces == 1 ? "c1c1c1c1" : "c2c2c2c2"; };
    }

    std::string reboot(const LoopbackHttpServer& server, const std::string& password = "8642") {
        // Resets the record and nonce counter so each call in one test starts from the first nonce
        // again.
        m_record = {};
        m_nonces = 0;
        return DigestReboot(m_record, {"127.0.0.1", server.port(), "Admin", password}, m_options);
    }

    ExchangeOptions m_options;
    ExchangeRecord m_record;
    std::atomic<int> m_nonces{0};
};

// Four requests: unsigned login, signed login, unsigned reboot, signed reboot; indexes 1 and 3 are
// the signed ones.
TEST_F(DigestRebootTest, FullDialogueIsVerifiedByTheRecorder) {
    Recorder recorder;
    LoopbackHttpServer server(recorder.handler());
    EXPECT_EQ(reboot(server), kTextRebootOk);
    EXPECT_EQ(recorder.verifiedResponses, 2);
    // result is 1 here and 0 where the drop-out test fails the reboot.
    EXPECT_EQ(m_record.result, 1);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    // The hashes on the wire are the ones Python's hashlib gave for these inputs.
    EXPECT_EQ(AuthField(requests[1], "response"), "bb0fcba4a6a14ddfcdcec501255be2f8");
    EXPECT_EQ(AuthField(requests[3], "response"), "44221ca220b900056d621b4a1f5fe746");
}

TEST_F(DigestRebootTest, OutcomesOfTheOtherAnswers) {
    {
        Recorder recorder;
        LoopbackHttpServer server(recorder.handler());
        // The signed login is refused, so the reboot is never asked for: two requests.
        EXPECT_EQ(reboot(server, "wrong"), kTextUnauthorized);
        EXPECT_EQ(server.requests().size(), 2u);
    }
    {
        Recorder recorder;
        recorder.rebootNeedsDigest = false;
        LoopbackHttpServer server(recorder.handler());
        // The reboot is answered without a challenge, so only three requests are made.
        EXPECT_EQ(reboot(server), kTextRebootOk);
        EXPECT_EQ(server.requests().size(), 3u);
    }
    {
        Recorder recorder;
        recorder.rebootNeedsDigest = false;
        recorder.rebootAnswer = "HTTP/1.1 500 Busy\r\n\r\n";
        LoopbackHttpServer server(recorder.handler());
        // An unsigned reboot answered 500 fails, with or without a body.
        EXPECT_EQ(reboot(server), kTextRebootFailed);
    }
    {
        Recorder recorder;
        recorder.rebootNeedsDigest = false;
        recorder.rebootAnswer = "HTTP/1.1 500 Busy\r\n\r\nReboot NOT OK";
        LoopbackHttpServer server(recorder.handler());
        EXPECT_EQ(reboot(server), kTextRebootFailed);
    }
    {
        Recorder recorder;
        recorder.rebootAnswer = "HTTP/1.1 503 Busy\r\n\r\nNOT OK";
        LoopbackHttpServer server(recorder.handler());
        // A signed reboot answered 503 with NOT OK gives the send-command text.
        EXPECT_EQ(reboot(server), kTextSendCommand);
    }
    {
        Recorder recorder;
        recorder.rebootAnswer = "HTTP/1.1 202 Accepted\r\n\r\n";
        LoopbackHttpServer server(recorder.handler());
        // A 202 after both hashes verified also gives the send-command text.
        EXPECT_EQ(reboot(server), kTextSendCommand);
        EXPECT_EQ(recorder.verifiedResponses, 2);
    }
    {
        Recorder recorder;
        recorder.loginAnswer = "HTTP/1.1 200 OK\r\n\r\nThreadID=[77";
        LoopbackHttpServer server(recorder.handler());
        // A login answer whose ID has no closing bracket stops the dialogue before any reboot
        // request.
        EXPECT_EQ(reboot(server), kTextRebootFailed);
        EXPECT_EQ(server.requests().size(), 2u);
    }
    {
        LoopbackHttpServer server(
            test::Answer("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\n\r\n"));
        // A Basic challenge gets no Digest attempt: the dialogue ends after the first request.
        EXPECT_EQ(reboot(server), kTextRebootFailed);
        EXPECT_EQ(server.requests().size(), 1u);
    }
}

// answered runs from 1 to 3 steps, so kSteps[0] is never printed.
TEST_F(DigestRebootTest, RecorderThatDropsOutPartWayFailsTheReboot) {
    // Whatever an earlier step answered, an order that never reached the recorder rebooted nothing.
    enum class DropOut { Refuses, HangsUp };
    const char* const kSteps[] = {"", "probe", "login", "first reboot order"};
    for (const int answered : {1, 2, 3})
        for (const DropOut dropOut : {DropOut::Refuses, DropOut::HangsUp}) {
            Recorder recorder;
            const test::RequestHandler dialogue = recorder.handler();
            std::atomic<int> requests{0};
            LoopbackHttpServer server([&](const std::string& request) {
                const int step = ++requests;
                if (step > answered)
                    return ServerReply{}; // reads the request, closes without a word
                ServerReply reply = dialogue(request);
                // lastConnection is set only on the last answered step of the Refuses variant;
                // HangsUp leaves it unset and lets the next request get the empty reply.
                reply.lastConnection = dropOut == DropOut::Refuses && step == answered;
                return reply;
            });
            const std::string text = reboot(server);
            const char* how = dropOut == DropOut::Refuses ? "refuses" : "hangs up";
            EXPECT_EQ(text, kTextRebootFailed) << how << " after the " << kSteps[answered];
            // No reboot answer was recorded, so the response stays empty and result stays 0.
            EXPECT_EQ(m_record.response, "") << how << " after the " << kSteps[answered];
            EXPECT_EQ(m_record.result, 0) << how << " after the " << kSteps[answered];
        }
}

TEST_F(DigestRebootTest, TricklingRecorderIsCutByTheOperationBudget) {
    // Each step is answered in full, then the recorder sends a space every 20 ms and never closes: every
    // exchange runs to its own answer limit, and the four limits would add up.
    Recorder recorder;
    const test::RequestHandler dialogue = recorder.handler();
    LoopbackHttpServer server([&](const std::string& request) {
        ServerReply reply = dialogue(request);
        reply.mode = ServerReply::Mode::AnswerThenTrickle;
        return reply;
    });
    // The 300 ms operation budget is below one exchange's 1000 ms answer budget, so only the
    // operation budget can end the run in time.
    m_options.waitMs = 200;
    m_options.commandAnswerBudgetMs = 1000;
    m_options.operationBudgetMs = 300;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(reboot(server), kTextRebootFailed);
    // Four answer limits would be 4 s; the bound is generous for a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // outOfTime tells the budget cut from an ordinary failure with the same text.
    EXPECT_TRUE(m_record.outOfTime);
}

TEST(LocalTimeClientNonce, IsTheMd5OfTheCLibraryTimeText) {
    // Compared with ctime's own text; a second that turns over between the calls is tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::time_t before = std::time(nullptr);
        const std::string nonce = LocalTimeClientNonce();
        if (std::time(nullptr) != before)
            continue;
        // The reference is ctime's own text, which has no thread-safe twin on every system; no other
        // thread runs here.
        EXPECT_EQ(nonce, Md5Hex(std::ctime(&before))); // NOLINT(concurrency-mt-unsafe)
        return;
    }
    // Reached only when all three tries straddled a second.
    FAIL() << "the clock kept turning over";
}

} // namespace
} // namespace zeltra
