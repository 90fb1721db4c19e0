// The devices' web servers on loopback addresses, asked by a raw-socket client with the program's request
// texts; the expected Digest hashes are computed here from the RFC 2617 formula.

#include "devsim/devices/device_generator.h"
#include "devsim/discovery/set_network.h"
#include "devsim/http/http_server.h"
#include "discovery/packet.h"
#include "net/ipv4.h"
#include "upgrade/multipart_body.h"
#include "util/base64.h"
#include "util/fixed_text.h"
#include "util/md5.h"

#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace zeltra;
using namespace zeltra::devsim;

namespace {

constexpr std::uint32_t kFirstAddress = 0x7F000002u; // 127.0.0.2; Linux routes all of 127/8 to lo
// Each read waits up to five seconds for more data before it treats the reply as finished.
constexpr int kReplyWaitMs = 5000;
// Replies are cut off after 8 MiB, so a device that keeps sending cannot grow a reply without end.
constexpr std::size_t kReadLimit = 8u << 20;

// Generated devices sit on consecutive loopback addresses from kFirstAddress, for example device 3
// at 127.0.0.5. The tests read each device's bound port back with boundPort.
std::vector<SimDevice> Devices(int count) {
    std::vector<SimDevice> devices;
    for (int i = 0; i < count; ++i) {
        devices.push_back(MakeGeneratedDevice(i, kFirstAddress + static_cast<std::uint32_t>(i)));
        CopyText(devices.back().record.trigger_port, "0"); // any free port
    }
    return devices;
}

// The user and password are joined by a colon and base64-encoded, and the header line ends with
// its own CR LF.
std::string Basic(const std::string& user, const std::string& password) {
    return "Authorization: Basic " + EncodeBase64(user + ":" + password) + "\r\n";
}

// The shape of the program's command requests: request line, Host, Keep-Alive, then the credentials.
std::string Get(const std::string& target, const std::string& authorization = "") {
    // The authorization text is either empty or a whole header line with its CR LF, so it sits
    // just before the CR LF that ends the head.
    return "GET " + target +
           " HTTP/1.1\r\nAccept: text/html, */*\r\nHost: 127.0.0.2\r\n"
           "Connection: Keep-Alive\r\n" +
           authorization + "\r\n";
}

// Content-Length comes from the body's size, and the body follows the head's empty line at once.
std::string Post(const std::string& target, const std::string& body, const std::string& authorization) {
    return "POST " + target +
           " HTTP/1.1\r\nHost: 127.0.0.2\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nCache-Control: no-cache\r\n" + authorization + "\r\n" + body;
}

// The program's upload: its multipart body around the file, with the boundary in Content-Type.
std::string Upload(const std::string& target, const std::string& file, const std::string& authorization) {
    // Content-Length counts the whole multipart body, not just the file.
    const std::string body = BuildMultipartBody(UploadForm::Api, "fw.bin", file);
    return "POST " + target +
           " HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + std::string(kMultipartBoundary) +
           "\r\nHost: 127.0.0.2\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + authorization +
           "\r\n" + body;
}

// What a client read from one connection, and how the reading ended.
struct Reply {
    std::string bytes;
    bool closed = false; // the device closed the connection; false: the wait ran out first
};

// A failed connect is recorded as a test failure, but the socket is still returned, so later sends
// on it fail as well. inet_pton yields network order, and ntohl turns it into the host-order
// address that MakeSocketAddress is given elsewhere, for example kFirstAddress.
ScopedSocket Connect(const std::string& ip, int port) {
    ScopedSocket socket(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    in_addr address{};
    inet_pton(AF_INET, ip.c_str(), &address);
    const sockaddr_in to = MakeSocketAddress(ntohl(address.s_addr), port);
    if (connect(socket.get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
        ADD_FAILURE() << "cannot connect to " << ip << ":" << port;
    return socket;
}

// Loops over partial sends until the whole text is out. MSG_NOSIGNAL keeps a peer that has closed
// from raising SIGPIPE, so that case shows up as a failed count instead.
void SendAll(SocketHandle socket, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const auto n = send(socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        ASSERT_GT(n, 0) << "send failed";
        sent += static_cast<std::size_t>(n);
    }
}

// Stops when the limit is reached, when the wait for more data runs out (closed stays false), or
// when recv reports end or error (closed is true). The limit is checked before each read, so the
// bytes can exceed it by up to one buffer.
Reply ReadReply(SocketHandle socket, int waitMs, std::size_t limit = kReadLimit) {
    Reply reply;
    char buffer[65536];
    while (reply.bytes.size() < limit && WaitReadable(socket, waitMs) == 1) {
        const auto n = recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) {
            reply.closed = true;
            break;
        }
        reply.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return reply;
}

// Nothing listens there: the connection is refused at once.
bool Refused(std::uint32_t address, int port) {
    ScopedSocket socket(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    const sockaddr_in to = MakeSocketAddress(address, port);
    return connect(socket.get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 &&
           errno == ECONNREFUSED;
}

// A port free on loopback now.
int FreePort() {
    ScopedSocket probe(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    const sockaddr_in any = MakeSocketAddress(0x7F000001u, 0);
    if (bind(probe.get(), reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0)
        ADD_FAILURE() << "no free port";
    return LocalPort(probe.get());
}

// Everything after the first empty line, or an empty text when the reply has no complete head.
std::string Body(const Reply& reply) {
    const std::size_t end = reply.bytes.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : reply.bytes.substr(end + 4);
}

// A quoted value read the way the program reads it: from past the quote after "name=" to the next quote.
std::string QuotedValue(const std::string& text, const std::string& name) {
    // The "+ 1" skips the opening quote after the name: for name "qop=" in qop="auth", start
    // points at the a and the result is auth. With no closing quote, the rest of the text is
    // taken.
    const std::size_t at = text.find(name);
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + name.size() + 1;
    return text.substr(start, text.find('"', start) - start);
}

// The program's Digest line, with the response computed from RFC 2617 right here.
std::string DigestLine(const std::string& password, const std::string& realm, const std::string& nonce,
                       const std::string& uri, const std::string& nc) {
    // The cnonce is the hash of a fixed text, so every line built here carries the same cnonce.
    const std::string cnonce = Md5Hex("Thu Jan  1 00:00:00 2026\n");
    // ha1 hashes user, realm and password. ha2 hashes the method GET and the uri. The response
    // hashes ha1, nonce, nc, cnonce, the qop auth and ha2, joined by colons.
    const std::string ha1 = Md5Hex("Admin:" + realm + ":" + password);
    const std::string ha2 = Md5Hex("GET:" + uri);
    const std::string response = Md5Hex(ha1 + ":" + nonce + ":" + nc + ":" + cnonce + ":auth:" + ha2);
    return "Authorization: Digest username=\"Admin\",realm=\"" + realm + "\",nonce=\"" + nonce + "\",uri=\"" +
           uri + "\",cnonce=\"" + cnonce + "\",nc=" + nc + ",algorithm=MD5,response=\"" + response +
           "\",qop=\"auth\"\r\n";
}

// The fixture owns a device set and a server running over it. Members are destroyed in reverse
// order, so the server goes before the set it was built from.
class HttpServerTest : public ::testing::Test {
protected:
    // open must succeed before start, and its error text is shown when it fails.
    void startServer(std::vector<SimDevice> devices, HttpServerConfig config = {}) {
        m_devices = std::make_unique<SimDeviceSet>(std::move(devices));
        m_server = std::make_unique<HttpServer>(*m_devices, config);
        std::string error;
        ASSERT_EQ(m_server->open(error), 0) << error;
        m_server->start();
    }

    // Connects to the device's own address at the port the server bound for that device.
    ScopedSocket connectTo(std::size_t device) {
        return Connect(std::string(FieldText(m_devices->device(device).record.ip)),
                       m_server->boundPort(device));
    }

    // One request per connection: the reply is read until the device closes or waitMs passes.
    Reply exchange(std::size_t device, const std::string& request, int waitMs = kReplyWaitMs) {
        ScopedSocket socket = connectTo(device);
        SendAll(socket.get(), request);
        return ReadReply(socket.get(), waitMs);
    }

    // Open connections fall to zero within the bound.
    bool allConnectionsClosed() {
        // Polls every 10 ms for up to 500 turns, about five seconds in all.
        for (int i = 0; i < 500 && m_server->openConnections() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return m_server->openConnections() == 0;
    }

    std::unique_ptr<SimDeviceSet> m_devices;
    std::unique_ptr<HttpServer> m_server;
};

// A path under the Basic check, and whether it is asked with a POST.
struct CgiPath {
    const char* target;
    bool post; // an upload path, or doupgrade.cgi without a body
};
// The GET paths come first, then the paths that take a body.
const CgiPath kCgiPaths[] = {
    {"/cgi-bin/admin/getplatform.cgi", false},
    {"/cgi-bin/admin/param.cgi?action=list&group=Properties", false},
    {"/cgi-bin/admin/param.cgi?action=list&group=Properties.Firmware.Version", false},
    {"/cgi-bin/admin/beforeupgrade.cgi", false},
    {"/cgi-bin/begintoupgrade.cgi", false},
    {"/cgi-bin/admin/restart.cgi", false},
    {"/cgi-bin/admin/factorydefault.cgi", false},
    {"/cgi-bin/admin/any_other.cgi?x=1", false},
    {"/cgi-bin/admin/restore.cgi?filename=config_file_1", true},
    {"/cgi-bin/admin/firmwareupgrade.cgi?filename=uImage", true},
    {"/cgi-bin/upload.cgi", true},
    {"/cgi-bin/doupgrade.cgi", true},
};

} // namespace

// Each of four refused credentials must get a 401 that names the device's Basic realm and holds no
// OK, and the device must close. The refused ones are none, the default password, a user in the
// wrong case and a bare Digest line. Only Admin with the device's own password then gets a 200.
TEST_F(HttpServerTest, BasicCredentialsGuardEveryCgiPath) {
    std::vector<SimDevice> devices = Devices(1);
    devices[0].password = "secret";
    startServer(std::move(devices));

    for (const CgiPath& path : kCgiPaths) {
        const auto with = [&](const std::string& authorization) {
            if (!path.post)
                return Get(path.target, authorization);
            // doupgrade.cgi is posted with an empty body, and the other body paths get a multipart
            // upload of "fw".
            const bool start = std::string_view(path.target) == "/cgi-bin/doupgrade.cgi";
            return start ? Post(path.target, "", authorization) : Upload(path.target, "fw", authorization);
        };
        SCOPED_TRACE(path.target);
        for (const std::string& refused : {std::string(), Basic("Admin", "8642"), Basic("admin", "secret"),
                                           std::string("Authorization: Digest username=\"Admin\"\r\n")}) {
            const Reply reply = exchange(0, with(refused));
            EXPECT_EQ(reply.bytes.rfind("HTTP/1.1 401 Unauthorized\r\n", 0), 0u) << reply.bytes;
            EXPECT_NE(reply.bytes.find("WWW-Authenticate: Basic realm=\"Brevane 02:5A:45:00:00:01\""),
                      std::string::npos);
            // "OK" must not appear anywhere in the reply, headers included.
            EXPECT_EQ(reply.bytes.find("OK"), std::string::npos);
            EXPECT_TRUE(reply.closed);
        }
        const Reply accepted = exchange(0, with(Basic("Admin", "secret")));
        EXPECT_EQ(accepted.bytes.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << accepted.bytes;
        EXPECT_TRUE(accepted.closed);
    }

    // Free API paths outside the CGI folder need no credentials and name themselves.
    const Reply free = exchange(0, Get("/zeltra/anything?a=1&b=2"));
    EXPECT_EQ(free.bytes.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << free.bytes;
    EXPECT_EQ(Body(free), "OK\r\nGET /zeltra/anything?a=1&b=2\r\n");
}

// Each answer is read with the same cut or scan pattern the reading side uses, so the texts must
// match those patterns exactly.
TEST_F(HttpServerTest, AnswersCarryTheTextsTheProgramJudges) {
    std::vector<SimDevice> devices = Devices(2);
    devices[0].firmware = "V7.1.3";
    devices[0].buildDate = "Sep 30 2011";
    devices[0].ptz = true;
    devices[1].unknownPlatform = true;
    startServer(std::move(devices));
    const std::string admin = Basic("Admin", "8642");

    // The version text runs from 33 characters past the first "root." to the end, CR LF kept.
    const Reply version =
        exchange(0, Get("/cgi-bin/admin/param.cgi?action=list&group=Properties.Firmware.Version", admin));
    ASSERT_NE(version.bytes.find("root."), std::string::npos) << version.bytes;
    // "root.Properties.Firmware.Version=" is 33 characters long (5 + 11 + 9 + 8), so the cut lands
    // just after the equals sign.
    EXPECT_EQ(version.bytes.substr(version.bytes.find("root.") + 33), "V7.1.3\r\n");
    EXPECT_EQ(Body(version), "root.Properties.Firmware.Version=V7.1.3\r\n");

    // The build date and PTZ value read with the program's own patterns.
    const Reply properties = exchange(0, Get("/cgi-bin/admin/param.cgi?action=list&group=Properties", admin));
    const std::size_t date = properties.bytes.find("root.Properties.Firmware.BuildDate");
    ASSERT_NE(date, std::string::npos) << properties.bytes;
    char month[32] = {};
    int day = 0;
    int year = 0;
    // The 50-character substring caps what sscanf sees. %31s takes the month word up to its blank,
    // and the two %d take the day and the year.
    ASSERT_EQ(std::sscanf(properties.bytes.substr(date, 50).c_str(),
                          "root.Properties.Firmware.BuildDate=%31s %d %d", month, &day, &year),
              3);
    EXPECT_STREQ(month, "Sep");
    EXPECT_EQ(day, 30);
    EXPECT_EQ(year, 2011);
    char ptz[16] = {};
    const std::size_t ptzAt = properties.bytes.find("root.Properties.PTZ.PTZ");
    ASSERT_NE(ptzAt, std::string::npos);
    // %15s stops at the first blank or line break, so the PTZ value must be one word.
    ASSERT_EQ(std::sscanf(properties.bytes.substr(ptzAt, 45).c_str(), "root.Properties.PTZ.PTZ=%15s", ptz),
              1);
    EXPECT_STREQ(ptz, "P/T/Z");

    EXPECT_EQ(Body(exchange(0, Get("/cgi-bin/admin/getplatform.cgi", admin))), "A5S66\r\n");
    // Device 1 is marked unknownPlatform and answers with this fixed text instead of a platform
    // name.
    EXPECT_EQ(Body(exchange(1, Get("/cgi-bin/admin/getplatform.cgi", admin))), "Unkown type\r\n");

    const struct {
        std::string request;
        std::string body;
    } commands[] = {
        {Get("/cgi-bin/admin/restart.cgi", admin), "OK\r\nrestarting\r\n"},
        {Get("/cgi-bin/admin/factorydefault.cgi", admin), "OK\r\nrestoring the factory settings\r\n"},
        {Get("/cgi-bin/admin/beforeupgrade.cgi", admin), "OK\r\nready to upgrade\r\n"},
        {Get("/cgi-bin/begintoupgrade.cgi", admin), "OK\r\nready to upgrade\r\n"},
        {Upload("/cgi-bin/upload.cgi", std::string(5000, 'x'), admin),
         "OK\r\nreceived 5000 bytes, md5 " + Md5Hex(std::string(5000, 'x')) + "\r\n"},
        {Upload("/cgi-bin/admin/firmwareupgrade.cgi?filename=Camera Firmware", std::string(70000, '\0'),
                admin),
         "OK\r\nreceived 70000 bytes, md5 " + Md5Hex(std::string(70000, '\0')) + "\r\n"},
        {Post("/cgi-bin/doupgrade.cgi", "", admin), "OK\r\nupgrading\r\n"},
    };
    // Each command goes to device 1 and must get a 200 whose body matches exactly, and then the
    // device closes. For uploads, the body reports the file's byte count and its MD5, so 70000 NUL
    // bytes show that a binary file is counted whole.
    for (const auto& command : commands) {
        const Reply reply = exchange(1, command.request);
        EXPECT_EQ(reply.bytes.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << reply.bytes;
        EXPECT_EQ(Body(reply), command.body) << command.request.substr(0, command.request.find('\r'));
        EXPECT_TRUE(reply.closed);
    }
    // An upload path takes only a multipart body.
    const Reply plain = exchange(1, Post("/cgi-bin/upload.cgi", "raw bytes", admin));
    EXPECT_EQ(plain.bytes.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << plain.bytes;
}

TEST_F(HttpServerTest, DigestRebootChecksTheClientsHashes) {
    startServer(Devices(1), HttpServerConfig{0, 60});
    const std::string realm = "Brevane 02:5A:45:00:00:01";

    // A request without credentials gets a Digest challenge with the device's realm, qop auth and
    // a 32-character nonce.
    const Reply probe = exchange(0, Get("/auth/login"));
    ASSERT_EQ(probe.bytes.rfind("HTTP/1.1 401 Unauthorized\r\n", 0), 0u) << probe.bytes;
    ASSERT_NE(probe.bytes.find("WWW-Authenticate: Digest "), std::string::npos);
    EXPECT_EQ(QuotedValue(probe.bytes, "realm="), realm);
    EXPECT_EQ(QuotedValue(probe.bytes, "qop="), "auth");
    const std::string nonce = QuotedValue(probe.bytes, "nonce=");
    ASSERT_EQ(nonce.size(), 32u);

    // A wrong password, or a uri other than the request's, is refused with a new challenge.
    const Reply wrong =
        exchange(0, Get("/auth/login", DigestLine("8643", realm, nonce, "/auth/login", "00000001")));
    EXPECT_EQ(wrong.bytes.rfind("HTTP/1.1 401 Unauthorized\r\n", 0), 0u) << wrong.bytes;
    // Credentials hashed for another uri fail too, and the new challenge carries a nonce other
    // than the first.
    const Reply otherUri =
        exchange(0, Get("/auth/login", DigestLine("8642", realm, nonce, "/auth/logout", "00000001")));
    EXPECT_EQ(otherUri.bytes.rfind("HTTP/1.1 401 ", 0), 0u) << otherUri.bytes;
    EXPECT_NE(QuotedValue(otherUri.bytes, "nonce="), nonce);

    const std::string goodLogin =
        Get("/auth/login", DigestLine("8642", realm, nonce, "/auth/login", "00000001"));
    const Reply login = exchange(0, goodLogin);
    ASSERT_EQ(login.bytes.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << login.bytes;
    const std::size_t idAt = login.bytes.find("ID=[");
    ASSERT_NE(idAt, std::string::npos);
    // The thread id lies between "ID=[" and the next "]".
    const std::string id = login.bytes.substr(idAt + 4, login.bytes.find(']', idAt) - idAt - 4);
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(exchange(0, goodLogin).bytes.rfind("HTTP/1.1 401 ", 0), 0u); // a used nonce does not work twice

    // The reboot order must name the thread id that the login handed out.
    const std::string order = "/auth/config.set?REBOOT&THREAD_ID=" + id;
    // Asks without credentials to get a fresh nonce for the target, so each Digest request below
    // uses a nonce of its own with nc 00000002.
    const auto challengeOf = [&](const std::string& target) {
        const Reply challenge = exchange(0, Get(target));
        EXPECT_EQ(challenge.bytes.rfind("HTTP/1.1 401 Unauthorized\r\n", 0), 0u) << challenge.bytes;
        return QuotedValue(challenge.bytes, "nonce=");
    };
    // A thread id no login handed out is forbidden even with good credentials.
    const std::string strange = "/auth/config.set?REBOOT&THREAD_ID=0";
    const Reply forbidden =
        exchange(0, Get(strange, DigestLine("8642", realm, challengeOf(strange), strange, "00000002")));
    EXPECT_EQ(forbidden.bytes.rfind("HTTP/1.1 403 Forbidden\r\n", 0), 0u) << forbidden.bytes;
    EXPECT_EQ(forbidden.bytes.find("OK"), std::string::npos);

    const Reply reboot =
        exchange(0, Get(order, DigestLine("8642", realm, challengeOf(order), order, "00000002")));
    EXPECT_EQ(reboot.bytes.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << reboot.bytes;
    EXPECT_EQ(Body(reboot), "OK\r\nrebooting\r\n");
    // Right after the reboot order, the device does not answer discovery.
    EXPECT_FALSE(AnswersDiscovery(m_devices->device(0), std::chrono::steady_clock::now()));

    const Reply again =
        exchange(0, Get(order, DigestLine("8642", realm, challengeOf(order), order, "00000002")));
    EXPECT_EQ(again.bytes.rfind("HTTP/1.1 403 ", 0), 0u) << again.bytes; // one reboot per login
}

TEST_F(HttpServerTest, BehaviourSwitchesShapeTheAnswer) {
    std::vector<SimDevice> devices = Devices(5);
    devices[0].silent = true;
    devices[1].closeEarly = true;
    devices[2].noOk = true;
    devices[3].slowMs = 300;
    devices[4].password = "other"; // the program's default credentials are refused
    startServer(std::move(devices));
    const std::string restart = Get("/cgi-bin/admin/restart.cgi", Basic("Admin", "8642"));

    // The silent device sends nothing: the one-second wait ends with no bytes and the connection
    // still open.
    const Reply silent = exchange(0, restart, 1000);
    EXPECT_EQ(silent.bytes, "");
    EXPECT_FALSE(silent.closed);

    // closeEarly drops the connection without sending a byte.
    const Reply early = exchange(1, restart);
    EXPECT_EQ(early.bytes, "");
    EXPECT_TRUE(early.closed);

    // With noOk, every kind of request still gets a full head and a closed connection but never
    // the text OK. The kinds are a Basic command, a parameter read, a Digest probe and a
    // non-multipart upload.
    for (const std::string& request :
         {restart,
          Get("/cgi-bin/admin/param.cgi?action=list&group=Properties.Firmware.Version",
              Basic("Admin", "8642")),
          Get("/auth/login"), Post("/cgi-bin/upload.cgi", "abc", Basic("Admin", "8642"))}) {
        const Reply noOk = exchange(2, request);
        EXPECT_TRUE(noOk.closed);
        EXPECT_EQ(noOk.bytes.find("OK"), std::string::npos) << noOk.bytes;
        EXPECT_NE(noOk.bytes.find("\r\n\r\n"), std::string::npos) << noOk.bytes;
    }
    // Where OK would stand, the noOk device writes Done.
    EXPECT_EQ(Body(exchange(2, restart)), "Done\r\nrestarting\r\n");

    const auto start = std::chrono::steady_clock::now();
    const Reply slow = exchange(3, restart);
    // slowMs holds the answer back for at least 300 ms, and it still arrives as a 200.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(slow.bytes.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << slow.bytes;

    // Device 4's own password is "other", so the default pair gets a 401.
    const Reply refused = exchange(4, restart);
    EXPECT_EQ(refused.bytes.rfind("HTTP/1.1 401 Unauthorized\r\n", 0), 0u) << refused.bytes;
}

TEST_F(HttpServerTest, FloodEndsAtItsBoundOrWhenTheClientLeaves) {
    std::vector<SimDevice> devices = Devices(1);
    devices[0].flood = true;
    startServer(std::move(devices));

    // The flooding device answers even without credentials, with a body of exactly
    // kFloodBodyBytes, and then closes.
    const Reply whole =
        exchange(0, Get("/cgi-bin/admin/param.cgi?action=list&group=Properties.Firmware.Version"));
    EXPECT_TRUE(whole.closed);
    EXPECT_EQ(whole.bytes.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_EQ(Body(whole).size(), kFloodBodyBytes);

    // This client stops reading after 100000 bytes while the device is still sending, then closes
    // its end. The server must notice and drop the connection.
    ScopedSocket leaving = connectTo(0);
    SendAll(leaving.get(), Get("/"));
    const Reply part = ReadReply(leaving.get(), kReplyWaitMs, 100000);
    EXPECT_GE(part.bytes.size(), 100000u);
    EXPECT_FALSE(part.closed);
    leaving.reset();
    EXPECT_TRUE(allConnectionsClosed());
}

// Every request is sent before any reply is read, so the server must hold 200 connections open at
// once. Generated device i reports version V2.4.(i+1).
TEST_F(HttpServerTest, OneLoopServesManyDevicesAtOnce) {
    constexpr int kDevices = 200;
    startServer(Devices(kDevices));
    const std::string request =
        Get("/cgi-bin/admin/param.cgi?action=list&group=Properties.Firmware.Version", Basic("Admin", "8642"));
    std::vector<ScopedSocket> clients;
    for (int i = 0; i < kDevices; ++i) {
        clients.push_back(connectTo(static_cast<std::size_t>(i)));
        SendAll(clients.back().get(), request);
    }
    for (int i = 0; i < kDevices; ++i) {
        const Reply reply = ReadReply(clients[static_cast<std::size_t>(i)].get(), kReplyWaitMs);
        EXPECT_TRUE(reply.closed) << "device " << i;
        EXPECT_EQ(Body(reply), "root.Properties.Firmware.Version=V2.4." + std::to_string(i + 1) + "\r\n");
        clients[static_cast<std::size_t>(i)].reset();
    }
    EXPECT_TRUE(allConnectionsClosed());
}

TEST_F(HttpServerTest, RequestsItCannotServeAreRefusedWithAReason) {
    startServer(Devices(1));
    const struct {
        std::string request;
        const char* statusLine;
        const char* text;
    } cases[] = {
        {"HELLO\r\n\r\n", "HTTP/1.1 400 Bad Request", "is not \"METHOD TARGET VERSION\""},
        {"GET / HTTP/1.1\r\nX-Long: " + std::string(kMaxRequestHead, 'a'), "HTTP/1.1 431 ",
         "longer than 16384 bytes"},
        {Post("/nowhere", "abc", ""), "HTTP/1.1 404 Not Found", "nothing takes a POST at /nowhere"},
        {Get("/cgi-bin/upload.cgi"), "HTTP/1.1 405 Method Not Allowed", "Allow: POST"},
        {"DELETE /x HTTP/1.1\r\n\r\n", "HTTP/1.1 405 Method Not Allowed", "Allow: GET"},
    };
    // Each refusal must start with its status line, name its reason or its Allow header, and close
    // the connection.
    for (const auto& c : cases) {
        const Reply reply = exchange(0, c.request);
        EXPECT_EQ(reply.bytes.rfind(c.statusLine, 0), 0u) << reply.bytes;
        EXPECT_NE(reply.bytes.find(c.text), std::string::npos) << reply.bytes;
        EXPECT_TRUE(reply.closed);
    }
}

TEST(HttpServerOpen, AnAddressInUseNamesTheDeviceAndPort) {
    ScopedSocket taken(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    const sockaddr_in any = MakeSocketAddress(0x7F000001u, 0);
    ASSERT_EQ(bind(taken.get(), reinterpret_cast<const sockaddr*>(&any), sizeof any), 0);
    ASSERT_EQ(listen(taken.get(), 1), 0);
    sockaddr_in local{};
    socklen_t size = sizeof local;
    ASSERT_EQ(getsockname(taken.get(), reinterpret_cast<sockaddr*>(&local), &size), 0);
    const std::string port = std::to_string(ntohs(local.sin_port));

    std::vector<SimDevice> devices = Devices(1);
    // Only the generated device's address and port are replaced, so it keeps its generated name
    // SIM-00001.
    CopyText(devices[0].record.ip, "127.0.0.1");
    CopyText(devices[0].record.trigger_port, port);
    SimDeviceSet set(std::move(devices));
    HttpServer server(set, {});
    std::string error;
    EXPECT_EQ(server.open(error), -1);
    EXPECT_NE(error.find("cannot listen on TCP 127.0.0.1:" + port + " (device SIM-00001): "),
              std::string::npos)
        << error;
}

// Device 0 reboots for one second into V9.0, device 1 never comes back, and device 2 switches
// version without a reboot.
TEST_F(HttpServerTest, AnUpgradedDeviceRefusesConnectionsWhileItRebootsThenReportsItsNewVersion) {
    std::vector<SimDevice> devices = Devices(3);
    devices[0].upgradeRebootSeconds = 1;
    devices[0].upgradeTo = "V9.0";
    devices[1].neverBack = true;
    devices[2].upgradeTo = "V8.0"; // no reboot: the new version at once
    startServer(std::move(devices));
    const std::string admin = Basic("Admin", "8642");
    const auto refused = [&](std::size_t device) {
        return Refused(kFirstAddress + static_cast<std::uint32_t>(device), m_server->boundPort(device));
    };
    const std::string version =
        Get("/cgi-bin/admin/param.cgi?action=list&group=Properties.Firmware.Version", admin);

    // A configuration upload is no upgrade: the device stays.
    EXPECT_EQ(Body(exchange(0, Upload("/cgi-bin/admin/restore.cgi?filename=config_file_1", "c", admin)))
                  .rfind("OK", 0),
              0u);
    EXPECT_FALSE(refused(0));
    for (std::size_t device = 0; device < 3; ++device)
        EXPECT_EQ(
            Body(exchange(device, Upload("/cgi-bin/admin/firmwareupgrade.cgi?filename=uImage", "fw", admin)))
                .rfind("OK", 0),
            0u);
    // Waits until the upgrade connections are gone, so the devices have had time to act on the
    // upgrades before their ports are checked.
    ASSERT_TRUE(allConnectionsClosed());
    // Device 0 is still within its one-second reboot, and device 1 stays away.
    EXPECT_TRUE(refused(0));
    EXPECT_TRUE(refused(1));
    EXPECT_EQ(Body(exchange(2, version)), "root.Properties.Firmware.Version=V8.0\r\n");

    // 1300 ms outlasts device 0's one-second reboot, after which it serves its new version.
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    EXPECT_EQ(Body(exchange(0, version)), "root.Properties.Firmware.Version=V9.0\r\n");
    EXPECT_TRUE(refused(1));
}

TEST_F(HttpServerTest, ADeviceMovedBySetNetworkServesAtItsNewAddressAndNoLongerAtItsOld) {
    // Both on one port, so that a device can move onto the address the other one holds.
    std::vector<SimDevice> devices = Devices(2);
    // A shared port lets one device take over an address another device has left, without a port
    // clash.
    const int port = FreePort();
    for (SimDevice& device : devices)
        CopyText(device.record.trigger_port, std::to_string(port));
    devices[1].firmware = "V7.7";
    startServer(std::move(devices));
    const std::string version =
        Get("/cgi-bin/admin/param.cgi?action=list&group=Properties.Firmware.Version", Basic("Admin", "8642"));
    const auto move = [&](std::size_t device, const char* ip) {
        // The set-network command is the device's own record with a new address, netmask and note,
        // plus the default user and password. HandleSetNetwork must return exactly one reply.
        tComUnitInfo command = m_devices->device(device).record;
        CopyText(command.ip, ip);
        CopyText(command.netmask, "255.0.0.0");
        CopyText(command.note, "static");
        CopyText(command.idpw, "Admin:8642");
        ASSERT_EQ(HandleSetNetwork(*m_devices, FormatRecordPacket(kFlagSetNetwork, command)).size(), 1u);
    };
    // The web server follows within one turn of its loop.
    const auto servedAt = [&](std::uint32_t address) {
        // Waits up to 100 turns of 20 ms for the address to accept connections, then reads the
        // version text served there.
        for (int i = 0; i < 100 && Refused(address, port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ScopedSocket socket = Connect(FormatIPv4(address), port);
        SendAll(socket.get(), version);
        return Body(ReadReply(socket.get(), kReplyWaitMs));
    };
    // Device 0's version text, used to recognise it at each new address.
    const std::string first = servedAt(kFirstAddress);

    move(0, "127.0.0.9");
    EXPECT_EQ(servedAt(0x7F000009u), first);
    EXPECT_TRUE(Refused(kFirstAddress, port));
    // Onto the other device's address: it listens there once the other has moved on.
    move(0, "127.0.0.3");
    move(1, "127.0.0.4");
    EXPECT_EQ(servedAt(0x7F000004u), "root.Properties.Firmware.Version=V7.7\r\n");
    EXPECT_EQ(servedAt(0x7F000003u), first);
    EXPECT_TRUE(Refused(0x7F000009u, port));
}
