#pragma once

// The "http://" addresses the GET client fetches: a relay's page or a UPnP device's description. Only
// devices on the network are asked, so the host must be a dotted IPv4 address; no name is looked up.

#include "net/ipv4.h"

#include <optional>
#include <string>
#include <string_view>

namespace zeltra {

struct HttpUrl {
    Ipv4Address host;
    int port = 80;
    std::string path = "/"; // with its query; never holds a space or control byte
};

// Parses "http://IPv4[:port][/path]" (scheme in any case). Nothing for any other address, a port outside
// 1..65535, or a path holding spaces or control bytes (it goes into the request line as it is).
std::optional<HttpUrl> ParseHttpUrl(std::string_view url);

// A text made safe for a URL's query: bytes other than printable ASCII, and space, "%", "#", "&", "+",
// are written as "%XX".
std::string EncodeQueryValue(std::string_view text);

} // namespace zeltra
