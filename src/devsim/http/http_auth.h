#pragma once

// The two ways a device checks credentials: Basic on the CGI paths, and Digest (RFC 2617, MD5, qop=auth)
// on the login and reboot order of the recorders.

#include <optional>
#include <string>
#include <string_view>

namespace zeltra::devsim {

// The "user:password" text carried by an Authorization value "Basic <Base64>"; nullopt for another scheme.
std::optional<std::string> BasicCredential(std::string_view authorization);

struct DigestFields {
    std::string username;
    std::string realm;
    std::string nonce;
    std::string uri;
    std::string cnonce;
    std::string nc;
    std::string qop;
    std::string response;
    std::string algorithm;
};

// The fields of an Authorization value "Digest name="value",name=value,..."; nullopt for another scheme
// or a list that does not parse. Fields not given stay empty.
std::optional<DigestFields> ParseDigestAuthorization(std::string_view authorization);

// The request digest: MD5(HA1:nonce:nc:cnonce:qop:HA2) with HA1 = MD5(username:realm:password) and
// HA2 = MD5(method:uri), each as 32 lowercase hex digits.
std::string DigestResponse(const DigestFields& fields, std::string_view password, std::string_view method);

// The WWW-Authenticate value of a Digest challenge.
std::string DigestChallenge(std::string_view realm, std::string_view nonce);

} // namespace zeltra::devsim
