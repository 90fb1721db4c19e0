#pragma once

// A request as a device's web server reads it: the head (request line, header lines, each ended by CR LF,
// then an empty line) and the length of the body that follows it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zeltra::devsim {

// Longest head a device reads; a longer one is refused.
constexpr std::size_t kMaxRequestHead = 16384;
// Largest body a device takes (it counts the bytes and keeps none).
constexpr std::uint64_t kMaxRequestBody = 256ull << 20;

struct HttpRequest {
    std::string method;
    std::string target; // path and query; the "http://host" of an absolute target is removed
    std::string version;
    std::vector<std::pair<std::string, std::string>> headers; // in order, values trimmed
    std::uint64_t contentLength = 0;

    // The value of the first header of that name, compared without case; nullopt when absent.
    std::optional<std::string_view> header(std::string_view name) const;
};

// Position just past the empty line that ends the head, or npos while it has not all arrived.
std::size_t FindHeadEnd(std::string_view bytes);

struct HeadParse {
    std::optional<HttpRequest> request;
    std::string error; // names the problem when request is unset
};

// head: the bytes up to and including the empty line. The target may hold blanks: the program sends
// file names and API commands as they are, so the version is taken after the last blank.
HeadParse ParseRequestHead(std::string_view head);

} // namespace zeltra::devsim
