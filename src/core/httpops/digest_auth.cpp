/*
 * Reads a device's Digest challenge and answers it. Values are taken from the challenge text, the
 * MD5 response is computed from them and the login, and an Authorization header line is built. A
 * challenge counts only when realm, qop and nonce are all present, and the client nonce comes from
 * hashing the local time.
 */
#include "httpops/digest_auth.h"

#include "httpops/request_catalogue.h"
#include "util/md5.h"

#include <cctype>
#include <ctime>

namespace zeltra {

namespace {

// The key's first occurrence that starts a word, so "nonce=" never matches inside "cnonce=".
std::size_t FindKey(std::string_view answer, std::string_view key) {
    // For example, in cnonce="a", nonce="b" the first match of "nonce=" follows 'c' and is
    // skipped, while the second follows a space and is taken.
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
    std::string_view rest = answer.substr(at + key.size());
    std::size_t end;
    // A quoted value runs to the next quote, and an unclosed quote fails. A bare value runs to the
    // first comma or whitespace, or to the end when there is none, because substr with npos takes
    // the rest.
    if (!rest.empty() && rest.front() == '"') {
        rest.remove_prefix(1);
        end = rest.find('"');
        if (end == std::string_view::npos)
            return std::nullopt;
    } else {
        end = rest.find_first_of(", \t\r\n");
    }
    const std::string_view value = rest.substr(0, end);
    // A value that could split the request, such as one with a line break, is refused rather than
    // echoed back in the header.
    if (!IsSafeRequestValue(value))
        return std::nullopt;
    return std::string(value);
}

std::optional<DigestChallenge> ParseDigestChallenge(std::string_view answer) {
    auto realm = ChallengeValue(answer, "realm=");
    auto qop = ChallengeValue(answer, "qop=");
    auto nonce = ChallengeValue(answer, "nonce=");
    if (!realm || !qop || !nonce)
        return std::nullopt;
    return DigestChallenge{std::move(*realm), std::move(*qop), std::move(*nonce)};
}

std::string DigestResponse(std::string_view user, std::string_view password, const DigestChallenge& challenge,
                           std::string_view uri, std::string_view nc, std::string_view cnonce) {
    // Joins the parts with colons, so {"a", "b", "c"} gives "a:b:c".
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
    // Uses the qop form of Digest: HA1 = MD5(user:realm:password), HA2 = MD5(GET:uri), and the
    // response hashes HA1:nonce:nc:cnonce:qop:HA2, so the method is always GET.
    const std::string ha1 = Md5Hex(join({user, challenge.realm, password}));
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
    // nc is written without quotes, unlike the other values.
    line.append("\",nc=").append(nc);
    line.append(",algorithm=MD5,response=\"").append(response);
    line.append("\",qop=\"").append(challenge.qop).append("\"");
    return line;
}

std::string LocalTimeClientNonce() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[64];
    // The fixed form of asctime, made without its shared static buffer.
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &local);
    // Hashes the time text down to the second, so calls within the same second give the same
    // value.
    return Md5Hex(text);
}

} // namespace zeltra
