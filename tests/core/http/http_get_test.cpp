// The GET client against loopback servers: framing of the body, the status line, and the limits a
// silent, trickling or endless device runs into.

#include "http/chunked_body.h"
#include "http/http_get.h"
#include "loopback_http_server.h"
#include "loopback_listener.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zeltra {
namespace {

using namespace test;
using Mode = ServerReply::Mode;

HttpUrl LoopbackUrl(const std::string& port, std::string path = "/device.get?DeviceType=ALL") {
    return {Ipv4Address(0x7F000001u), std::stoi(port), std::move(path)};
}

// Keeps the failure cases quick: one second to connect and 600 ms for the whole answer. Every
// other field, maxBodyBytes included, keeps its HttpGetLimits default.
HttpGetLimits ShortLimits() {
    HttpGetLimits limits;
    limits.connectMs = 1000;
    limits.answerMs = 600;
    return limits;
}

TEST(HttpGet, SendsOnePlainGetRequest) {
    LoopbackHttpServer server(Answer("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello"));
    const HttpGetResult result = HttpGet(LoopbackUrl(server.port()), ShortLimits());
    EXPECT_EQ(result.status, HttpGetStatus::Ok);
    EXPECT_EQ(result.httpStatus, 200);
    EXPECT_EQ(result.body, "hello");
    const std::vector<std::string> requests = server.requests();
    // Exactly one recorded request shows that the client made a single connection and sent nothing
    // more.
    ASSERT_EQ(requests.size(), 1u);
    const std::string& request = requests[0];
    // rfind with position 0 can only match at the start, so a result of 0 means the request begins
    // with this request line and a Host header that carries the port.
    EXPECT_EQ(request.rfind(
                  "GET /device.get?DeviceType=ALL HTTP/1.1\r\nHost: 127.0.0.1:" + server.port() + "\r\n", 0),
              0u)
        << request;
    // Connection: close must be the last header, directly before the blank line that ends the
    // head.
    EXPECT_NE(request.find("Connection: close\r\n\r\n"), std::string::npos);
}

TEST(HttpGet, ReadsTheBodyAsTheAnswerFramesIt) {
    // Worked cases: "length, then held open" must stop at Content-Length (3 of 6 bytes) because
    // the server never closes. The chunked case has sizes 4 ("<tr>") and hex B = 11
    // ("<td>a</td>\n"). It drops the ";x=y" extension and the "T: 1" trailer, and accepts
    // "Chunked" in any case. "Cut short" announces hex 10 = 16 bytes, gets 3, and keeps them. A
    // 404 still returns its body.
    const struct {
        const char* name;
        std::string answer;
        Mode mode;
        HttpGetStatus status;
        std::string body;
    } cases[] = {
        {"to the close", "HTTP/1.0 200 OK\r\n\r\nline 1\nline 2\n", Mode::AnswerAndClose, HttpGetStatus::Ok,
         "line 1\nline 2\n"},
        {"LF-only head", "HTTP/1.1 200 OK\nContent-Length: 2\n\nab", Mode::AnswerAndClose, HttpGetStatus::Ok,
         "ab"},
        {"length, then held open", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef", Mode::AnswerAndHold,
         HttpGetStatus::Ok, "abc"},
        {"chunked, held open",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n4;x=y\r\n<tr>\r\nB\r\n<td>a</td>\n\r\n0\r\nT: "
         "1\r\n\r\n",
         Mode::AnswerAndHold, HttpGetStatus::Ok, "<tr><td>a</td>\n"},
        {"chunked, cut short", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\nabc",
         Mode::AnswerAndClose, HttpGetStatus::BrokenBody, "abc"},
        {"chunk size not hex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n",
         Mode::AnswerAndHold, HttpGetStatus::BrokenBody, ""},
        {"length not reached", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", Mode::AnswerAndClose,
         HttpGetStatus::BrokenBody, "abc"},
        {"error status", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope", Mode::AnswerAndClose,
         HttpGetStatus::HttpError, "nope"},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", Mode::AnswerAndClose, HttpGetStatus::NotHttp, ""},
        {"no head end", "HTTP/1.1 200 OK\r\nServer: x", Mode::AnswerAndClose, HttpGetStatus::NotHttp, ""},
    };
    for (const auto& c : cases) {
        LoopbackHttpServer server(Answer(c.answer, c.mode));
        const HttpGetResult result = HttpGet(LoopbackUrl(server.port()), ShortLimits());
        // HttpGetStatusText names the status that actually came back in the failure message.
        EXPECT_EQ(result.status, c.status) << c.name << ": " << HttpGetStatusText(result.status);
        EXPECT_EQ(result.body, c.body) << c.name;
    }
}

TEST(HttpGet, ASilentDeviceEndsAtTheAnswerLimit) {
    // The server reads the request and never answers, so only the 600 ms answer limit ends the
    // call.
    LoopbackHttpServer server(Answer("", Mode::Silent));
    const HttpGetResult result = HttpGet(LoopbackUrl(server.port()), ShortLimits());
    EXPECT_EQ(result.status, HttpGetStatus::TimedOut);
    EXPECT_TRUE(result.body.empty());
}

TEST(HttpGet, ATricklingDeviceEndsAtTheAnswerLimitWithWhatCame) {
    // A byte every 20 ms never lets a per-read wait run out: only the whole-answer limit ends it.
    LoopbackHttpServer server(Answer("HTTP/1.1 200 OK\r\n\r\nslow", Mode::AnswerThenTrickle));
    const HttpGetResult result = HttpGet(LoopbackUrl(server.port()), ShortLimits());
    EXPECT_EQ(result.status, HttpGetStatus::TimedOut);
    // The body must begin with the full answer body and at least one trickled space. The failure
    // output is cut to 20 characters because the body can be long.
    EXPECT_EQ(result.body.rfind("slow ", 0), 0u) << result.body.substr(0, 20);
}

TEST(HttpGet, AHugeAnswerIsCutAtTheCap) {
    // 5 MiB and more: the device sends its block over and over until the client hangs up.
    std::string answer = "HTTP/1.1 200 OK\r\n\r\n" + std::string(5 << 20, 'x');
    LoopbackHttpServer server(Answer(answer, Mode::Endless));
    // Raised to 20 s so that the byte cap, not the answer limit, ends the read of the endless
    // stream.
    HttpGetLimits limits = ShortLimits();
    limits.answerMs = 20000;
    const HttpGetResult result = HttpGet(LoopbackUrl(server.port()), limits);
    EXPECT_EQ(result.status, HttpGetStatus::Truncated);
    // The body is cut at exactly maxBodyBytes. It holds only 'x', so no bytes of the head leaked
    // into it.
    EXPECT_EQ(result.body.size(), limits.maxBodyBytes);
    EXPECT_EQ(result.body.find_first_not_of('x'), std::string::npos);
}

TEST(HttpGet, ARefusedConnectionSaysSo) {
    const std::string port = ClosedPort();
    const HttpGetResult result = HttpGet(LoopbackUrl(port), ShortLimits());
    EXPECT_EQ(result.status, HttpGetStatus::ConnectFailed);
    // A refused connect keeps the system's nonzero error code.
    EXPECT_NE(result.connectError, 0);
}

TEST(ChunkedBody, DecodesTheSameWhateverTheReadsSplit) {
    // Hex 1A = 26 matches the 26 'z' bytes that follow. The final 0 chunk and the empty line end
    // the body.
    const std::string wire = "3\r\nabc\r\n1A\r\n" + std::string(26, 'z') + "\r\n0\r\n\r\n";
    // Every split from 0 (first feed empty) to wire.size() (second feed empty) must decode the
    // same. This covers cuts inside a size line, inside the data and inside CRLF pairs.
    for (std::size_t split = 0; split <= wire.size(); ++split) {
        ChunkedBody decoder;
        std::string body;
        decoder.feed(std::string_view(wire).substr(0, split), body);
        EXPECT_EQ(decoder.feed(std::string_view(wire).substr(split), body), ChunkedBody::State::Done)
            << split;
        EXPECT_EQ(body, "abc" + std::string(26, 'z')) << split;
    }
}

TEST(ChunkedBody, AnOversizedChunkSizeIsBroken) {
    ChunkedBody decoder;
    std::string body;
    // Sixteen hex digits give 2^60, a chunk size the decoder treats as broken before any data
    // arrives.
    EXPECT_EQ(decoder.feed("1000000000000000\r\n", body), ChunkedBody::State::Broken);
}

TEST(ParseHttpUrl, TakesOnlyPlainHttpAddressesOfADevice) {
    // Accepted: a scheme in any case, a default port of 80, and "/" when the path is missing.
    // Refused: https, a host name instead of a dotted IPv4 address, ports 0 and 65536, trailing
    // text after the port, a space or CR LF in the path, and a missing scheme.
    const struct {
        const char* url;
        bool valid;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"http://192.168.0.90/", true, "192.168.0.90", 80, "/"},
        {"HTTP://10.0.0.2:8080/desc.xml?a=1", true, "10.0.0.2", 8080, "/desc.xml?a=1"},
        {"http://10.0.0.2", true, "10.0.0.2", 80, "/"},
        {"https://10.0.0.2/", false, "", 0, ""},
        {"http://camera.local/", false, "", 0, ""},
        {"http://10.0.0.2:0/", false, "", 0, ""},
        {"http://10.0.0.2:65536/", false, "", 0, ""},
        {"http://10.0.0.2:80x/", false, "", 0, ""},
        {"http://10.0.0.2/a b", false, "", 0, ""},
        {"http://10.0.0.2/a\r\nX: y", false, "", 0, ""},
        {"10.0.0.2/", false, "", 0, ""},
    };
    for (const auto& c : cases) {
        const std::optional<HttpUrl> url = ParseHttpUrl(c.url);
        // ASSERT ends the test at the first case whose validity differs, before url-> is used.
        ASSERT_EQ(url.has_value(), c.valid) << c.url;
        if (!url)
            continue;
        EXPECT_EQ(url->host.text(), c.host) << c.url;
        EXPECT_EQ(url->port, c.port) << c.url;
        EXPECT_EQ(url->path, c.path) << c.url;
    }
}

TEST(EncodeQueryValue, KeepsFilterNamesAndEscapesTheRest) {
    // Slash and hyphen pass through unchanged.
    EXPECT_EQ(EncodeQueryValue("NVR/VSS"), "NVR/VSS");
    EXPECT_EQ(EncodeQueryValue("IP-Cam"), "IP-Cam");
    // Space, '&', CR and LF become percent escapes with uppercase hex.
    EXPECT_EQ(EncodeQueryValue("a b&c\r\n"), "a%20b%26c%0D%0A");
}

} // namespace
} // namespace zeltra
