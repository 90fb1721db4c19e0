#include "http/http_url.h"

#include "net/port_text.h"
#include "util/header_text.h"

#include <cstdio>

namespace zeltra {

namespace {

constexpr std::string_view kScheme = "http://";

// Printable means 0x21..0x7e, so space, DEL, control bytes and bytes of 0x80 and above all fail.
bool IsPrintable(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20 && byte < 0x7f;
}

} // namespace

std::optional<HttpUrl> ParseHttpUrl(std::string_view url) {
    if (!StartsWithNoCase(url, kScheme))
        return std::nullopt;
    url.remove_prefix(kScheme.size());
    const std::size_t pathStart = url.find('/');
    const std::string_view authority = url.substr(0, pathStart);
    HttpUrl result;
    if (pathStart != std::string_view::npos)
        result.path = std::string(url.substr(pathStart));
    for (const char c : result.path)
        if (!IsPrintable(c))
            return std::nullopt;

    const std::size_t colon = authority.find(':');
    const std::optional<Ipv4Address> host = Ipv4Address::FromUserText(authority.substr(0, colon));
    // The limited broadcast address is refused even though it parses as an address.
    if (!host || host->isLimitedBroadcast())
        return std::nullopt;
    result.host = *host;
    if (colon != std::string_view::npos) {
        const std::optional<int> port = ParsePort(authority.substr(colon + 1));
        if (!port)
            return std::nullopt;
        result.port = *port;
    }
    return result;
}

// Every byte that fails the test, or is one of "%#&+", becomes "%" and two uppercase hex digits:
// "a b&c" gives "a%20b%26c".
std::string EncodeQueryValue(std::string_view text) {
    std::string encoded;
    for (const char c : text) {
        if (IsPrintable(c) && c != '%' && c != '#' && c != '&' && c != '+') {
            encoded += c;
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
            encoded += escape;
        }
    }
    return encoded;
}

} // namespace zeltra
