#pragma once

// HTTP Digest authentication (RFC 2617, algorithm MD5 with qop) as the recorders' reboot dialogue uses
// it. Every hash is 32 lowercase hexadecimal digits.

#include <optional>
#include <string>
#include <string_view>

namespace zeltra {

struct DigestChallenge {
    std::string realm;
    std::string qop;
    std::string nonce;
};

// The value of key (for example "nonce=") in an answer: a quoted value runs to the next double quote, an
// unquoted one to the next comma or white space. None when the key is missing or its value unsafe to
// send back (a line break in it).
std::optional<std::string> ChallengeValue(std::string_view answer, std::string_view key);

// realm, qop and nonce of a challenge; none unless all three are there.
std::optional<DigestChallenge> ParseDigestChallenge(std::string_view answer);

// MD5(HA1:nonce:nc:cnonce:qop:HA2) with HA1 = MD5(user:realm:password) and HA2 = MD5(GET:uri).
std::string DigestResponse(std::string_view user, std::string_view password, const DigestChallenge& challenge,
                           std::string_view uri, std::string_view nc, std::string_view cnonce);

// The "Authorization: Digest ..." header line (without its CR LF); values go in without escaping.
std::string DigestAuthorizationLine(std::string_view user, const DigestChallenge& challenge,
                                    std::string_view uri, std::string_view cnonce, std::string_view nc,
                                    std::string_view response);

// The default client nonce: MD5 of the C library's local-time text of now ("Wed Jun 30 21:49:08 1993\n").
std::string LocalTimeClientNonce();

} // namespace zeltra
