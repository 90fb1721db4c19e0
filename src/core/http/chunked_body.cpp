/*
 * Decodes a chunked body as a byte-driven state machine: feed walks the bytes, copies each chunk's
 * data in one run, and routes size-line bytes to readSizeByte, while m_step, m_left and
 * m_sizeDigits carry the position across calls. One object serves one body, and its bytes must be
 * fed in order. Example: "3\r\nabc\r\n0\r\n\r\n" appends "abc" and ends Done.
 */
#include "http/chunked_body.h"

#include <algorithm>

namespace zeltra {

namespace {
// A chunk size beyond 15 hexadecimal digits is no honest chunk; it also keeps the count from overflowing.
constexpr int kMaxSizeDigits = 15;

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

ChunkedBody::State ChunkedBody::state() const {
    if (m_step == Step::Done)
        return State::Done;
    if (m_step == Step::Broken)
        return State::Broken;
    return State::Reading;
}

void ChunkedBody::readSizeByte(char c) {
    if (const int digit = HexValue(c); digit >= 0) {
        // Leading zeros count as digits too; 15 hex digits are at most 60 bits, so m_left cannot
        // overflow.
        if (++m_sizeDigits > kMaxSizeDigits) {
            m_step = Step::Broken;
            return;
        }
        m_left = m_left * 16 + static_cast<std::uint64_t>(digit);
    } else if (m_sizeDigits == 0) { // NOLINT(bugprone-branch-clone): no digits: broken like a stray byte
        m_step = Step::Broken;
    } else if (c == '\r') {
        m_step = Step::SizeLineEnd;
    } else if (c == '\n') {
        // A bare LF also ends the size line; size 0 is the last chunk, so trailers follow instead
        // of data.
        m_step = m_left == 0 ? Step::TrailerLineStart : Step::Data;
    } else if (c == ';' || c == ' ' || c == '\t') {
        m_step = Step::Extension;
    } else {
        m_step = Step::Broken;
    }
}

ChunkedBody::State ChunkedBody::feed(std::string_view bytes, std::string& body) {
    std::size_t i = 0;
    while (i < bytes.size() && m_step != Step::Done && m_step != Step::Broken) {
        if (m_step == Step::Data) {
            // Copies as much of the chunk as this call holds, so a chunk may span several feeds.
            const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(m_left, bytes.size() - i));
            body.append(bytes.substr(i, take));
            i += take;
            m_left -= take;
            if (m_left == 0)
                m_step = Step::DataCr;
            continue;
        }
        const char c = bytes[i++];
        switch (m_step) {
        case Step::Size:
            readSizeByte(c);
            break;
        case Step::Extension: // skipped up to the end of the size line
            if (c == '\r')
                m_step = Step::SizeLineEnd;
            else if (c == '\n')
                m_step = m_left == 0 ? Step::TrailerLineStart : Step::Data;
            break;
        case Step::SizeLineEnd:
            // After the CR only an LF may follow.
            m_step = c != '\n' ? Step::Broken : (m_left == 0 ? Step::TrailerLineStart : Step::Data);
            break;
        case Step::DataCr:
            m_step = c == '\r' ? Step::DataLf : (c == '\n' ? Step::Size : Step::Broken);
            // m_left is already 0 here; resetting the digit count makes the next size line start
            // fresh.
            m_sizeDigits = 0;
            break;
        case Step::DataLf:
            m_step = c == '\n' ? Step::Size : Step::Broken;
            break;
        case Step::TrailerLineStart: // an empty line ends the body; any other is a trailer field
            // A CR alone keeps this step, so both CRLF and a bare LF end the body.
            if (c == '\n')
                m_step = Step::Done;
            else if (c != '\r')
                m_step = Step::Trailer;
            break;
        case Step::Trailer:
            // Trailer fields are skipped up to their LF.
            if (c == '\n')
                m_step = Step::TrailerLineStart;
            break;
        default:
            break;
        }
    }
    return state();
}

} // namespace zeltra
