/*
 * Parses the head a connection has collected into an HttpRequest, or into an error text that the
 * connection turns into a 400 answer. The request line is split at its first and last blank.
 * Header lines are split at their first colon, and their values trimmed. Content-Length must be a
 * plain decimal number no larger than kMaxRequestBody. The connection calls FindHeadEnd first, to
 * learn when the head has all arrived.
 */
#include "devsim/http/http_request.h"

#include "util/header_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace zeltra::devsim {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kHeadEnd = "\r\n\r\n";

// Only blanks and tabs are trimmed. A value of nothing but blanks gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Methods and header names must be non-empty runs of letters, digits, '-' or '_'. The cast keeps
// bytes above 127 from reaching isalnum as negative values.
bool IsToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

// "http://host/path?query" -> "/path?query"; an origin-form target stays as it is.
std::string OriginForm(std::string_view target) {
    constexpr std::string_view scheme = "http://";
    if (!StartsWithNoCase(target, scheme))
        return std::string(target);
    const std::size_t path = target.find('/', scheme.size());
    return path == std::string_view::npos ? std::string("/") : std::string(target.substr(path));
}

std::optional<std::uint64_t> ContentLength(std::string_view text) {
    std::uint64_t length = 0;
    // from_chars rejects a sign, a leading blank and a value above 64 bits. The end check refuses
    // trailing text such as "12abc", and an empty text is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return length;
}

HeadParse Refused(std::string error) {
    HeadParse parse;
    parse.error = std::move(error);
    return parse;
}

} // namespace

std::optional<std::string_view> HttpRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (EqualsNoCase(key, name))
            return std::string_view(value);
    return std::nullopt;
}

std::size_t FindHeadEnd(std::string_view bytes) {
    const std::size_t at = bytes.find(kHeadEnd);
    // Example: for "GET / HTTP/1.1\r\n\r\n" the marker is at 14, so this gives 18, the length of
    // the whole head.
    return at == std::string_view::npos ? at : at + kHeadEnd.size();
}

HeadParse ParseRequestHead(std::string_view head) {
    std::size_t lineEnd = head.find(kLineEnd);
    if (lineEnd == std::string_view::npos)
        return Refused("the request line is not ended by CR LF");
    const std::string_view line = head.substr(0, lineEnd);
    // Example: "GET /a b.txt HTTP/1.1" has blanks at 3 and 12. That gives the method "GET", the
    // target "/a b.txt" and the version "HTTP/1.1".
    const std::size_t firstBlank = line.find(' ');
    const std::size_t lastBlank = line.rfind(' ');
    // A line with one blank or none has no separate target. Two adjacent blanks pass here but
    // leave an empty target, which is refused below.
    if (firstBlank == std::string_view::npos || lastBlank == firstBlank)
        return Refused("the request line is not \"METHOD TARGET VERSION\"");

    HttpRequest request;
    request.method = line.substr(0, firstBlank);
    request.version = line.substr(lastBlank + 1);
    const std::string_view target = line.substr(firstBlank + 1, lastBlank - firstBlank - 1);
    if (!IsToken(request.method))
        return Refused("the method \"" + request.method + "\" is not a word");
    if (request.version.rfind("HTTP/1.", 0) != 0)
        return Refused("the version \"" + request.version + "\" is not HTTP/1.x");
    if (target.empty())
        return Refused("the request line has no target");
    request.target = OriginForm(target);

    // Each turn reads one header line, starting just after the previous CR LF. An empty line ends
    // the head, and running out of CR LF before it refuses the head.
    for (std::size_t start = lineEnd + kLineEnd.size();; start = lineEnd + kLineEnd.size()) {
        lineEnd = head.find(kLineEnd, start);
        if (lineEnd == std::string_view::npos)
            return Refused("the head is not ended by an empty line");
        if (lineEnd == start)
            break;
        const std::string_view field = head.substr(start, lineEnd - start);
        const std::size_t colon = field.find(':');
        // A header line with no colon is refused, and so is one whose name holds a blank, which
        // includes a folded continuation line that starts with a blank.
        if (colon == std::string_view::npos || !IsToken(field.substr(0, colon)))
            return Refused("the header line \"" + std::string(field) + "\" is not \"Name: value\"");
        request.headers.emplace_back(field.substr(0, colon), Trimmed(field.substr(colon + 1)));
    }

    // Only the first Content-Length header is read. Without one, the body length stays 0.
    if (const auto length = request.header("Content-Length")) {
        const auto value = ContentLength(*length);
        if (!value)
            return Refused("Content-Length \"" + std::string(*length) + "\" is not a number");
        if (*value > kMaxRequestBody)
            return Refused("Content-Length " + std::string(*length) + " is above the limit of " +
                           std::to_string(kMaxRequestBody) + " bytes");
        request.contentLength = *value;
    }
    HeadParse parse;
    parse.request = std::move(request);
    return parse;
}

} // namespace zeltra::devsim
