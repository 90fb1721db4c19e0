/*
 * Simulates a device's web interface. answer matches the target against a fixed route table and
 * checks the method. It then runs either the digest login and reboot-order exchange or the
 * Basic-protected cgi paths, and builds a WebAnswer whose flags tell the caller about a reboot or
 * upgrade. Login and reboot order share state kept in the DeviceWeb: issued nonces, each good for
 * one matching answer, and issued thread ids, each good for one reboot, both in bounded queues
 * that drop the oldest. Every success carries the device's ok word, chosen by its noOk switch.
 */
#include "devsim/http/device_web.h"

#include "devsim/http/http_auth.h"
#include "discovery/packet.h"
#include "util/debug_log.h"
#include "util/fixed_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

namespace zeltra::devsim {

namespace {

enum class Page {
    Platform,
    Properties,
    Version,
    BeforeUpgrade,
    Upload,
    FirmwareUpload,
    StartUpgrade,
    Restart,
    FactoryDefault,
    Login,
    RebootOrder
};

struct Route {
    std::string_view method;
    std::string_view target;
    bool prefix; // the target continues with a value (file name, thread id)
    Page page;
};

constexpr std::string_view kRebootOrderPrefix = "/auth/config.set?REBOOT&THREAD_ID=";

// Routes are tried in order and the first match wins. The two Properties targets are exact
// matches, so neither shadows the other, and two targets each lead to BeforeUpgrade and to Upload.
constexpr Route kRoutes[] = {
    {"GET", "/cgi-bin/admin/getplatform.cgi", false, Page::Platform},
    {"GET", "/cgi-bin/admin/param.cgi?action=list&group=Properties", false, Page::Properties},
    {"GET", "/cgi-bin/admin/param.cgi?action=list&group=Properties.Firmware.Version", false, Page::Version},
    {"GET", "/cgi-bin/admin/beforeupgrade.cgi", false, Page::BeforeUpgrade},
    {"GET", "/cgi-bin/begintoupgrade.cgi", false, Page::BeforeUpgrade},
    {"POST", "/cgi-bin/admin/restore.cgi?filename=", true, Page::Upload},
    {"POST", "/cgi-bin/admin/firmwareupgrade.cgi?filename=", true, Page::FirmwareUpload},
    {"POST", "/cgi-bin/upload.cgi", false, Page::Upload},
    {"POST", "/cgi-bin/doupgrade.cgi", false, Page::StartUpgrade},
    {"GET", "/cgi-bin/admin/restart.cgi", false, Page::Restart},
    {"GET", "/cgi-bin/admin/factorydefault.cgi", false, Page::FactoryDefault},
    {"GET", "/auth/login", false, Page::Login},
    {"GET", kRebootOrderPrefix, true, Page::RebootOrder},
};

const Route* FindRoute(std::string_view target) {
    for (const Route& route : kRoutes)
        if (route.prefix ? target.substr(0, route.target.size()) == route.target : target == route.target)
            return &route;
    return nullptr;
}

bool IsCgiPath(std::string_view target) {
    // rfind from position 0 only tests the start: true for "/cgi-bin/x", false for "/a/cgi-bin/".
    return target.rfind("/cgi-bin/", 0) == 0;
}

// The word every successful answer carries in its status line and first body line.
std::string OkWord(const SimDevice& device) {
    return device.noOk ? "Done" : "OK";
}

WebAnswer Listing(const SimDevice& device, std::string body) {
    WebAnswer answer;
    answer.reason = OkWord(device);
    answer.body = std::move(body);
    return answer;
}

WebAnswer Done(const SimDevice& device, const std::string& details) {
    // The body repeats the ok word on its first line, then the details: Done(device, "upgrading")
    // gives "OK\r\nupgrading\r\n".
    return Listing(device, OkWord(device) + "\r\n" + details + "\r\n");
}

// A success after which the device restarts.
WebAnswer Restarting(const SimDevice& device, const std::string& details) {
    WebAnswer answer = Done(device, details);
    answer.reboots = true;
    return answer;
}

WebAnswer Unauthorized(std::string challenge) {
    WebAnswer answer = RefusedRequest(401, "Unauthorized", "Unauthorized");
    answer.headers.push_back("WWW-Authenticate: " + std::move(challenge));
    return answer;
}

WebAnswer WrongMethod(std::string_view allowed) {
    WebAnswer answer = RefusedRequest(405, "Method Not Allowed", "this path takes " + std::string(allowed));
    answer.headers.push_back("Allow: " + std::string(allowed));
    return answer;
}

std::string VersionLine(const SimDevice& device) {
    return "root.Properties.Firmware.Version=" + device.firmware + "\r\n";
}

bool IsHexCount(std::string_view nc) {
    // The nonce count must be exactly 8 hex digits, such as 00000001; its value is not checked.
    return nc.size() == 8 && std::all_of(nc.begin(), nc.end(),
                                         [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

bool IsMd5Name(std::string_view algorithm) {
    // An empty algorithm field is accepted as MD5.
    return algorithm.empty() || algorithm == "MD5" || algorithm == "md5";
}

void Remember(std::deque<std::string>& list, std::string value, std::size_t limit) {
    // At the limit the oldest entry is dropped, so a nonce or thread id stops working once limit
    // newer ones have been issued.
    if (list.size() == limit)
        list.pop_front();
    list.push_back(std::move(value));
}

bool Forget(std::deque<std::string>& list, std::string_view value) {
    const auto at = std::find(list.begin(), list.end(), value);
    if (at == list.end())
        return false;
    // Only the first equal entry is removed, so a duplicate would stay usable.
    list.erase(at);
    return true;
}

// An upload path's answer: the received file is logged with its size and MD5, then the device's switches
// decide.
WebAnswer UploadAnswer(const SimDevice& device, const ReceivedUpload* upload) {
    // A missing or broken multipart body is a 400. The switches after it are checked in order, so
    // upload401 wins over uploadRedirect, which wins over invalidFile.
    if (upload == nullptr)
        return RefusedRequest(400, "Bad Request", "an upload takes a multipart/form-data body");
    if (!upload->error.empty())
        return RefusedRequest(400, "Bad Request", upload->error);
    // Logged before the switches, so even a refused upload's file is recorded.
    DebugLog("http %s: upload received: file \"%s\", %llu bytes, md5 %s", device.record.ip,
             upload->fileName.c_str(), static_cast<unsigned long long>(upload->fileBytes),
             upload->md5.c_str());
    if (device.upload401)
        return RefusedRequest(401, "Unauthorized", "Unauthorized");
    if (device.uploadRedirect) {
        WebAnswer answer;
        answer.status = 302;
        answer.reason = "Found";
        answer.headers.push_back("Location: /index.html");
        return answer;
    }
    if (device.invalidFile)
        return Done(device, "Invalid File");
    return Done(device, "received " + std::to_string(upload->fileBytes) + " bytes, md5 " + upload->md5);
}

// The answer of a catalogue path once its credentials are accepted.
WebAnswer CatalogueAnswer(const SimDevice& device, Page page, const ReceivedUpload* upload) {
    switch (page) {
    case Page::Platform:
        return Listing(device,
                       (device.unknownPlatform ? std::string("Unkown type") : device.platform) + "\r\n");
    case Page::Version:
        return Listing(device, VersionLine(device));
    case Page::Properties:
        return Listing(device, VersionLine(device) +
                                   "root.Properties.Firmware.BuildDate=" + device.buildDate +
                                   "\r\nroot.Properties.PTZ.PTZ=" + (device.ptz ? "P/T/Z" : "none") + "\r\n");
    case Page::BeforeUpgrade:
        return Done(device, "ready to upgrade");
    case Page::Upload:
        return UploadAnswer(device, upload);
    case Page::FirmwareUpload: {
        WebAnswer answer = UploadAnswer(device, upload);
        // invalidFile still answers through Done, so it has to be checked separately to keep a
        // rejected firmware from starting an upgrade.
        answer.upgrades = answer.status == 200 && !device.invalidFile;
        return answer;
    }
    case Page::StartUpgrade: {
        WebAnswer answer = Done(device, "upgrading");
        answer.upgrades = true;
        return answer;
    }
    case Page::Restart:
        return Restarting(device, "restarting");
    case Page::FactoryDefault:
        return Restarting(device, "restoring the factory settings");
    case Page::Login:
    case Page::RebootOrder:
        break; // Digest pages: DeviceWeb::answer sends them elsewhere before the Basic check
    }
    return RefusedRequest(500, "Internal Server Error", "no Basic answer for this path");
}

} // namespace

std::string DeviceRealm(const SimDevice& device) {
    // The realm is the vendor text, a space and the device's MAC. The Basic challenge and the
    // digest check both use it, so a digest answer computed for another device's realm fails.
    return std::string(kDefaultVendor) + " " + std::string(FieldText(device.record.mac));
}

WebAnswer DeviceWeb::answer(const SimDevice& device, const HttpRequest& request, const ReceivedUpload* upload,
                            std::mt19937_64& random, std::string& who) {
    // who describes the credentials offered, for the caller's log; it stays "no credentials"
    // unless a check sees an Authorization header.
    who = "no credentials";
    const Route* route = FindRoute(request.target);
    // A known path with the wrong method gets 405 before any credential check.
    if (route && request.method != route->method)
        return WrongMethod(route->method);
    if (route && route->page == Page::Login)
        return login(device, request, random, who);
    if (route && route->page == Page::RebootOrder)
        return rebootOrder(device, request, random, who);
    // Unknown paths take only GET: a POST gets 404, and any other method gets 405.
    if (!route && request.method == "POST")
        return RefusedRequest(404, "Not Found", "nothing takes a POST at " + request.target);
    if (!route && request.method != "GET")
        return WrongMethod("GET");

    // Basic credentials are required on every cgi path, routed or not, while an unrouted path
    // outside cgi-bin answers without them.
    if (IsCgiPath(request.target)) {
        const auto authorization = request.header("Authorization");
        const auto credential = authorization ? BasicCredential(*authorization) : std::nullopt;
        if (credential)
            who = "Basic " + MaskCredential(*credential);
        else if (authorization)
            who = "credentials of another scheme";
        // The decoded user:password must equal the device's exactly. A missing header, another
        // scheme and a wrong pair all get the same challenge.
        if (!credential || *credential != device.user + ":" + device.password)
            return Unauthorized("Basic realm=\"" + DeviceRealm(device) + "\"");
    }
    if (!route)
        return Done(device, "GET " + request.target);
    return CatalogueAnswer(device, route->page, upload);
}

WebAnswer DeviceWeb::digestChallenge(const SimDevice& device, std::mt19937_64& random) {
    char nonce[33];
    // Two 64-bit draws give a 32-character hex nonce, and the 33rd byte holds the terminator.
    std::snprintf(nonce, sizeof nonce, "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    // The nonce is remembered before the challenge leaves, so the client's answer to it can be
    // checked.
    Remember(m_nonces, nonce, kMaxOpenNonces);
    return Unauthorized(DigestChallenge(DeviceRealm(device), nonce));
}

std::string DeviceWeb::checkDigest(const SimDevice& device, const HttpRequest& request, std::string& who) {
    const auto authorization = request.header("Authorization");
    if (!authorization)
        return "no credentials";
    const auto fields = ParseDigestAuthorization(*authorization);
    if (!fields) {
        who = "credentials of another scheme";
        return "not a Digest answer";
    }
    who = "Digest user " + fields->username;
    if (fields->username != device.user)
        return "unknown user";
    if (fields->realm != DeviceRealm(device))
        return "wrong realm";
    // The uri must be the exact request target, so an answer computed for another path fails.
    if (fields->uri != request.target)
        return "uri \"" + fields->uri + "\" is not the request's target";
    if (fields->qop != "auth" || !IsMd5Name(fields->algorithm))
        return "not qop=auth with MD5";
    if (!IsHexCount(fields->nc) || fields->cnonce.empty())
        return "nc or cnonce missing";
    // Only nonces still in m_nonces pass; one dropped by the bound or already used is refused.
    if (std::find(m_nonces.begin(), m_nonces.end(), fields->nonce) == m_nonces.end())
        return "nonce not issued by this device, or already used";
    if (fields->response != DigestResponse(*fields, device.password, request.method))
        return "response does not match";
    // Removed only after the response matched, so a wrong answer leaves the nonce open for a
    // retry.
    Forget(m_nonces, fields->nonce); // one use per challenge
    return {};
}

WebAnswer DeviceWeb::login(const SimDevice& device, const HttpRequest& request, std::mt19937_64& random,
                           std::string& who) {
    const std::string problem = checkDigest(device, request, who);
    if (!problem.empty()) {
        // Only attempts that carried credentials are logged, since a bare first request is how a
        // client gets its challenge.
        if (request.header("Authorization"))
            DebugLog("http %s: login refused: %s", device.record.ip, problem.c_str());
        // Every refusal, a bare request included, gets a fresh nonce.
        return digestChallenge(device, random);
    }
    const std::string threadId =
        std::to_string(std::uniform_int_distribution<unsigned>(1, 999999999)(random));
    Remember(m_threadIds, threadId, kMaxOpenLogins);
    return Listing(device, "THREAD_ID=[" + threadId + "]\r\n");
}

WebAnswer DeviceWeb::rebootOrder(const SimDevice& device, const HttpRequest& request, std::mt19937_64& random,
                                 std::string& who) {
    const std::string problem = checkDigest(device, request, who);
    if (!problem.empty()) {
        if (request.header("Authorization"))
            DebugLog("http %s: reboot order refused: %s", device.record.ip, problem.c_str());
        return digestChallenge(device, random);
    }
    // The text after the prefix must be the id of a login still remembered. Forgetting it here
    // means one login allows one reboot.
    if (!Forget(m_threadIds, std::string_view(request.target).substr(kRebootOrderPrefix.size())))
        return RefusedRequest(403, "Forbidden", "THREAD_ID is not one of a login to this device");
    return Restarting(device, "rebooting");
}

} // namespace zeltra::devsim
