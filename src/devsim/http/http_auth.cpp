/*
 * Reads the two Authorization schemes a simulated device accepts, and builds the Digest challenge
 * and the digest a client should have sent. BasicCredential and ParseDigestAuthorization both go
 * through AfterScheme to check and strip the scheme word. The Digest parser fills a DigestFields,
 * and DigestResponse recomputes the MD5 digest from those fields and a password, so a caller can
 * compare it with the client's own response field.
 */
#include "devsim/http/http_auth.h"

#include "util/base64.h"
#include "util/header_text.h"
#include "util/md5.h"

#include <algorithm>

namespace zeltra::devsim {

namespace {

// The rest of the value after its scheme word and the blanks that follow; nullopt for another scheme.
std::optional<std::string_view> AfterScheme(std::string_view value, std::string_view scheme) {
    // The size check comes first so that value[scheme.size()] is in range. The scheme word must be
    // followed by a blank, so a bare "Basic" or "Basicx" counts as another scheme.
    if (value.size() <= scheme.size() || value[scheme.size()] != ' ')
        return std::nullopt;
    if (!StartsWithNoCase(value, scheme))
        return std::nullopt;
    value.remove_prefix(scheme.size());
    // find_first_not_of gives npos when only blanks remain. Taking the min with size turns that
    // into removing everything, which leaves an empty view rather than failing.
    value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
    return value;
}

// Maps a parameter name to its field, compared exactly and with case. An unknown name gives
// nullptr, and the parser then skips that parameter.
std::string* FieldOf(DigestFields& fields, std::string_view name) {
    if (name == "username")
        return &fields.username;
    if (name == "realm")
        return &fields.realm;
    if (name == "nonce")
        return &fields.nonce;
    if (name == "uri")
        return &fields.uri;
    if (name == "cnonce")
        return &fields.cnonce;
    if (name == "nc")
        return &fields.nc;
    if (name == "qop")
        return &fields.qop;
    if (name == "response")
        return &fields.response;
    if (name == "algorithm")
        return &fields.algorithm;
    return nullptr;
}

} // namespace

std::optional<std::string> BasicCredential(std::string_view authorization) {
    const auto encoded = AfterScheme(authorization, "Basic");
    if (!encoded)
        return std::nullopt;
    return DecodeBase64(*encoded);
}

std::optional<DigestFields> ParseDigestAuthorization(std::string_view authorization) {
    const auto list = AfterScheme(authorization, "Digest");
    if (!list)
        return std::nullopt;
    DigestFields fields;
    std::string_view rest = *list;
    while (true) {
        // Commas and blanks between parameters are skipped, so ", ," and a trailing comma are
        // accepted. An empty rest ends the list, so "Digest " alone parses to all-empty fields.
        rest.remove_prefix(std::min(rest.find_first_not_of(", "), rest.size()));
        if (rest.empty())
            return fields;
        const std::size_t equals = rest.find('=');
        // A parameter with no "=" or with an empty name makes the whole header unreadable.
        if (equals == std::string_view::npos || equals == 0)
            return std::nullopt;
        const std::string_view name = rest.substr(0, equals);
        rest.remove_prefix(equals + 1);
        std::string_view value;
        if (!rest.empty() && rest.front() == '"') {
            // A quoted value runs to the next quote. A missing closing quote rejects the header.
            const std::size_t close = rest.find('"', 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            value = rest.substr(1, close - 1);
            rest.remove_prefix(close + 1);
        } else {
            // An unquoted value such as nc=00000001 or algorithm=MD5 runs to the next comma or the
            // end, with its trailing blanks cut. The comma stays in rest and is skipped at the top
            // of the loop.
            const std::size_t comma = std::min(rest.find(','), rest.size());
            value = rest.substr(0, comma);
            value = value.substr(0, value.find_last_not_of(' ') + 1);
            rest.remove_prefix(comma);
        }
        // When a name repeats, the later value overwrites the earlier one, so the last occurrence
        // wins.
        if (std::string* field = FieldOf(fields, name))
            *field = value;
    }
}

// The digest joins HA1, nonce, nc, cnonce, qop and HA2 with colons, exactly as the fields hold
// them. The algorithm field is not read.
std::string DigestResponse(const DigestFields& fields, std::string_view password, std::string_view method) {
    const std::string ha1 = Md5Hex(fields.username + ":" + fields.realm + ":" + std::string(password));
    const std::string ha2 = Md5Hex(std::string(method) + ":" + fields.uri);
    return Md5Hex(ha1 + ":" + fields.nonce + ":" + fields.nc + ":" + fields.cnonce + ":" + fields.qop + ":" +
                  ha2);
}

std::string DigestChallenge(std::string_view realm, std::string_view nonce) {
    return "Digest realm=\"" + std::string(realm) + "\", qop=\"auth\", nonce=\"" + std::string(nonce) +
           "\", algorithm=MD5";
}

} // namespace zeltra::devsim
