/*
 * Reads one HTTP answer as it arrives: feed takes each read, close marks the stream's end, and
 * both return the state, which leaves Reading only once and then stays. The head gathers in
 * m_head, at most 16 KiB, until a blank line, and parseHead takes the status and framing fields
 * from it. The body then runs through the chunked decoder, up to Content-Length, or until close,
 * always within m_maxBody.
 */
#include "http/http_answer_reader.h"

#include "util/header_text.h"

#include <algorithm>

namespace zeltra {

namespace {

// Status line and fields of an honest answer fit easily; a device sending more is not answering.
constexpr std::size_t kMaxHeadBytes = std::size_t{16} * 1024;
// Eighteen decimal digits stay below 2^64, so the sum in LengthOf cannot overflow.
constexpr int kMaxLengthDigits = 18;

// "HTTP/1.x NNN ..." gives NNN.
std::optional<int> StatusOf(std::string_view line) {
    if (line.size() < 12 || line.substr(0, 7) != "HTTP/1." || line[8] != ' ')
        return std::nullopt;
    int status = 0;
    for (std::size_t i = 9; i < 12; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return std::nullopt;
        status = status * 10 + (line[i] - '0');
    }
    // After the three digits only a space, a carriage return or the line's end may follow, so
    // "HTTP/1.1 2000" is refused.
    if (line.size() > 12 && line[12] != ' ' && line[12] != '\r')
        return std::nullopt;
    return status;
}

std::optional<std::uint64_t> LengthOf(std::string_view value) {
    if (value.empty() || value.size() > kMaxLengthDigits)
        return std::nullopt;
    std::uint64_t length = 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return std::nullopt;
        length = length * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return length;
}

} // namespace

HttpAnswerReader::State HttpAnswerReader::feed(std::string_view bytes) {
    if (m_state != State::Reading)
        return m_state;
    if (!m_headDone)
        readHead(bytes);
    else
        readBody(bytes);
    return m_state;
}

HttpAnswerReader::State HttpAnswerReader::close() {
    if (m_state != State::Reading)
        return m_state;
    if (!m_headDone)
        m_state = State::NotHttp;
    else if (m_chunked || m_contentLength)
        m_state = State::BrokenBody;
    else
        m_state = State::Done;
    return m_state;
}

void HttpAnswerReader::readHead(std::string_view bytes) {
    // Only the new bytes, and the three before them, can complete the blank line.
    const std::size_t searchFrom = m_head.size() < 3 ? 0 : m_head.size() - 3;
    // Once the head is full without a blank line the state leaves Reading, so room never goes
    // below zero.
    const std::size_t room = kMaxHeadBytes - m_head.size();
    m_head.append(bytes.substr(0, room));
    std::size_t end = std::string::npos;
    std::size_t bodyStart = 0;
    // A blank line is "\n\n" or "\n\r\n". For "HTTP/1.1 200 OK\r\n\r\n", end is the newline at 16
    // and the body starts at 19.
    for (std::size_t i = searchFrom; i < m_head.size(); ++i) {
        if (m_head[i] != '\n')
            continue;
        if (i + 1 < m_head.size() && m_head[i + 1] == '\n') {
            end = i;
            bodyStart = i + 2;
            break;
        }
        if (i + 2 < m_head.size() && m_head[i + 1] == '\r' && m_head[i + 2] == '\n') {
            end = i;
            bodyStart = i + 3;
            break;
        }
    }
    if (end == std::string::npos) {
        if (m_head.size() >= kMaxHeadBytes)
            m_state = State::NotHttp;
        return;
    }
    if (!parseHead(std::string_view(m_head).substr(0, end))) {
        m_state = State::NotHttp;
        return;
    }
    m_headDone = true;
    // What followed the head in this read: the rest of the kept head, then the bytes not kept.
    const std::string rest = m_head.substr(bodyStart);
    // Bytes of this read past room were never kept; they follow rest, through the second readBody.
    const std::size_t taken = std::min(bytes.size(), room);
    m_head.clear();
    // A zero length without chunked coding ends the answer here, and bytes after the head are
    // dropped.
    if (m_contentLength && *m_contentLength == 0 && !m_chunked) {
        m_state = State::Done;
        return;
    }
    readBody(rest);
    // Bytes after a finished or capped body are not read.
    if (m_state == State::Reading)
        readBody(bytes.substr(taken));
}

bool HttpAnswerReader::parseHead(std::string_view head) {
    std::size_t lineEnd = head.find('\n');
    const std::optional<int> status = StatusOf(TrimHeaderText(head.substr(0, lineEnd)));
    if (!status)
        return false;
    m_status = *status;
    while (lineEnd != std::string_view::npos) {
        const std::size_t start = lineEnd + 1;
        lineEnd = head.find('\n', start);
        const std::string_view line =
            head.substr(start, lineEnd == std::string_view::npos ? lineEnd : lineEnd - start);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = TrimHeaderText(line.substr(0, colon));
        const std::string_view value = TrimHeaderText(line.substr(colon + 1));
        // Any value naming chunked counts, such as "gzip, chunked".
        if (EqualsNoCase(name, "transfer-encoding") && ContainsNoCase(value, "chunked"))
            m_chunked = true;
        else if (EqualsNoCase(name, "content-length"))
            m_contentLength = LengthOf(value);
    }
    return true;
}

void HttpAnswerReader::readBody(std::string_view bytes) {
    // Chunked coding wins over a Content-Length, and a TooLarge set by capBody is kept over the
    // decoder's Done or Broken.
    if (m_chunked) {
        const ChunkedBody::State state = m_chunks.feed(bytes, m_body);
        capBody();
        if (m_state == State::Reading && state == ChunkedBody::State::Done)
            m_state = State::Done;
        else if (m_state == State::Reading && state == ChunkedBody::State::Broken)
            m_state = State::BrokenBody;
        return;
    }
    if (m_contentLength) {
        // Each read adds at most what is left: with 10 named, 7 held and 5 arriving, 3 are added
        // and the state is Done.
        const std::uint64_t left = *m_contentLength - m_body.size();
        m_body.append(bytes.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(left, bytes.size()))));
        capBody();
        if (m_state == State::Reading && m_body.size() == *m_contentLength)
            m_state = State::Done;
        return;
    }
    // Without a length or chunks, the body ends only at close, which then reports Done.
    m_body.append(bytes);
    capBody();
}

void HttpAnswerReader::capBody() {
    if (m_body.size() > m_maxBody) {
        m_body.resize(m_maxBody);
        m_state = State::TooLarge;
    }
}

} // namespace zeltra
