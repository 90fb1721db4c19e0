/*
 * Builds the client half of an HTTP Digest login. ChallengeValue and ParseDigestChallenge pull
 * realm, qop and nonce out of a device's answer, DigestResponse hashes them with the account and
 * the request URI, and DigestAuthorizationLine lays the result into a header line.
 * LocalTimeClientNonce gives a cnonce when the caller has none. The same cnonce and nc must go to
 * both DigestResponse and DigestAuthorizationLine, or the hash in the header will not match what
 * it describes.
 */
#include "devicecmd/digest_auth.h"

#include "http/request_catalogue.h"
#include "util/local_time.h"
#include "util/md5.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace zeltra {

namespace {

// The key's first occurrence that starts a word, so "nonce=" never matches inside "cnonce=".
std::size_t FindKey(std::string_view answer, std::string_view key) {
    // Each rejected hit restarts the search one past it. In `cnonce="x", nonce="y"` the key
    // "nonce=" first hits at 1, after 'c', and is skipped; it then hits at 13, after a space, and
    // wins.
    for (std::size_t at = answer.find(key); at != std::string_view::npos; at = answer.find(key, at + 1))
        if (at == 0 || !std::isalnum(static_cast<unsigned char>(answer[at - 1])))
            return at;
    return std::string_view::npos;
}

} // namespace

std::optional<std::string> ChallengeValue(std::string_view answer, std::string_view key) {
    const std::size_t at = FindKey(answer, key);
    if (at == std::string_view::npos)
        return std::nullopt;
    // The value starts right after the key, so the key passed in must include its '='.
    std::string_view rest = answer.substr(at + key.size());
    std::size_t end;
    if (!rest.empty() && rest.front() == '"') {
        rest.remove_prefix(1);
        end = rest.find('"');
        if (end == std::string_view::npos)
            return std::nullopt;
    } else {
        // An unquoted value ends at the first comma or white space; when there is none, end stays
        // npos and substr below takes the rest of the answer.
        end = rest.find_first_of(", \t\r\n");
    }
    const std::string_view value = rest.substr(0, end);
    // The value is echoed unescaped into the Authorization line, so one that IsSafeRequestValue
    // rejects makes the key count as missing.
    if (!IsSafeRequestValue(value))
        return std::nullopt;
    return std::string(value);
}

std::optional<DigestChallenge> ParseDigestChallenge(std::string_view answer) {
    auto realm = ChallengeValue(answer, "realm=");
    auto qop = ChallengeValue(answer, "qop=");
    auto nonce = ChallengeValue(answer, "nonce=");
    // All three go into the response hash; a missing one fails the parse rather than hashing an
    // empty part.
    if (!realm || !qop || !nonce)
        return std::nullopt;
    return DigestChallenge{std::move(*realm), std::move(*qop), std::move(*nonce)};
}

std::string DigestResponse(std::string_view user, std::string_view password, const DigestChallenge& challenge,
                           std::string_view uri, std::string_view nc, std::string_view cnonce) {
    // Joins the parts with single colons and none at the ends, so {"a", "b", "c"} gives "a:b:c".
    const auto join = [](std::initializer_list<std::string_view> parts) {
        std::string text;
        bool first = true;
        for (const std::string_view part : parts) {
            if (!first)
                text += ':';
            text += part;
            first = false;
        }
        return text;
    };
    const std::string ha1 = Md5Hex(join({user, challenge.realm, password}));
    // The method is fixed to GET, and uri must be the same text later written into the header's
    // uri field.
    const std::string ha2 = Md5Hex(join({"GET", uri}));
    return Md5Hex(join({ha1, challenge.nonce, nc, cnonce, challenge.qop, ha2}));
}

std::string DigestAuthorizationLine(std::string_view user, const DigestChallenge& challenge,
                                    std::string_view uri, std::string_view cnonce, std::string_view nc,
                                    std::string_view response) {
    std::string line = "Authorization: Digest username=\"";
    line.append(user).append("\",realm=\"").append(challenge.realm);
    line.append("\",nonce=\"").append(challenge.nonce);
    line.append("\",uri=\"").append(uri);
    line.append("\",cnonce=\"").append(cnonce);
    // nc and algorithm go in without quotes; every other value is inside quotes.
    line.append("\",nc=").append(nc);
    line.append(",algorithm=MD5,response=\"").append(response);
    line.append("\",qop=\"").append(challenge.qop).append("\"");
    return line;
}

std::string LocalTimeClientNonce() {
    const std::tm local = LocalTime(std::time(nullptr));
    // The fixed form of asctime, made without its shared static buffer (and without strftime's %e,
    // which not every C runtime knows).
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    // %.3s caps each name at three letters, and % 7 and % 12 keep the table indexes in range. The
    // usual form is 25 characters plus the NUL, well inside the 64-byte buffer.
    std::snprintf(text, sizeof text, "%.3s %.3s %2d %.2d:%.2d:%.2d %d\n", kDays[local.tm_wday % 7],
                  kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_year + 1900);
    // Only the hash of the text is returned, so two calls within the same second give the same
    // cnonce.
    return Md5Hex(text);
}

} // namespace zeltra
