/*
 * Checks and consumes a multipart/form-data upload body chunk by chunk. The constructor takes the
 * boundary from the Content-Type value. take() first gathers the part head through takeHead(),
 * then hashes and counts the bytes before m_dataEnd as the file, and keeps what follows as the
 * trailer. finish() checks that the head ended and that the trailer equals the closing boundary
 * before it fills in the MD5. Once fail() records an error, later bytes only advance m_position.
 */
#include "devsim/http/multipart_receiver.h"

#include <algorithm>

namespace zeltra::devsim {

namespace {

constexpr std::string_view kFormData = "multipart/form-data;";
constexpr std::string_view kBoundaryKey = "boundary=";
constexpr std::string_view kFileNameKey = "filename=\"";

// The closing boundary the body must end with: for boundary abc it is CR LF, "--abc--", CR LF, 11
// bytes.
std::string Trailer(const std::string& boundary) {
    return "\r\n--" + boundary + "--\r\n";
}

} // namespace

MultipartReceiver::MultipartReceiver(std::string_view contentType, std::uint64_t contentLength)
    : m_contentLength(contentLength) {
    const std::size_t key = contentType.find(kBoundaryKey);
    if (contentType.substr(0, kFormData.size()) != kFormData || key == std::string_view::npos) {
        fail("Content-Type \"" + std::string(contentType) + "\" is not multipart/form-data with a boundary");
        return;
    }
    // The boundary is everything after "boundary=" to the end of the value, taken as written.
    m_boundary = contentType.substr(key + kBoundaryKey.size());
    if (m_boundary.empty() || m_boundary.size() > 70)
        fail("the boundary \"" + m_boundary + "\" is empty or longer than 70 characters");
}

// Only the first error is kept, so the reason reported is the earliest one found.
void MultipartReceiver::fail(std::string error) {
    if (m_result.error.empty())
        m_result.error = std::move(error);
}

void MultipartReceiver::take(std::string_view bytes) {
    if (!m_result.error.empty()) {
        m_position += bytes.size();
        return;
    }
    if (!m_headDone)
        takeHead(bytes);
    if (!m_headDone || !m_result.error.empty()) {
        m_position += bytes.size();
        return;
    }
    // What lies before the trailer is the file; the rest must be the trailer.
    const std::uint64_t fileLeft = m_dataEnd > m_position ? m_dataEnd - m_position : 0;
    const std::size_t fileCount = static_cast<std::size_t>(std::min<std::uint64_t>(fileLeft, bytes.size()));
    m_md5.update(bytes.substr(0, fileCount));
    m_result.fileBytes += fileCount;
    const std::string_view trailer = bytes.substr(fileCount);
    // The trailer is capped at the closing boundary's length, so finish() compares it whole.
    m_trailer.append(
        trailer.substr(0, std::min(trailer.size(), Trailer(m_boundary).size() - m_trailer.size())));
    m_position += bytes.size();
}

void MultipartReceiver::takeHead(std::string_view& bytes) {
    const std::size_t before = m_head.size();
    // m_head is below kMaxPartHead on entry, because reaching that size fails and take() then
    // stops calling here.
    m_head.append(bytes.substr(0, kMaxPartHead - before));
    const std::size_t end = m_head.find("\r\n\r\n");
    if (end == std::string::npos) {
        if (m_head.size() >= kMaxPartHead)
            fail("the part head is longer than " + std::to_string(kMaxPartHead) + " bytes");
        m_position += bytes.size();
        bytes = {};
        return;
    }
    const std::size_t headSize = end + 4;
    // The terminator was not in the earlier bytes, so it ends in this chunk and usedHere is at
    // least one; the file bytes after it are cut off m_head and left in bytes for take().
    const std::size_t usedHere = headSize - before;
    m_position += usedHere;
    bytes.remove_prefix(usedHere);
    m_head.resize(headSize);
    m_headDone = true;

    const std::string opening = "--" + m_boundary + "\r\n";
    if (m_head.compare(0, opening.size(), opening) != 0) {
        fail("the body does not open with the boundary of the Content-Type header");
        return;
    }
    const std::size_t name = m_head.find(kFileNameKey);
    const std::size_t nameEnd =
        name == std::string::npos ? name : m_head.find('"', name + kFileNameKey.size());
    if (nameEnd == std::string::npos) {
        fail("the part names no file (filename=\"...\")");
        return;
    }
    m_result.fileName = m_head.substr(name + kFileNameKey.size(), nameEnd - name - kFileNameKey.size());
    const std::uint64_t trailerSize = Trailer(m_boundary).size();
    // Checked here so that m_dataEnd below cannot wrap around below zero.
    if (m_contentLength < headSize + trailerSize) {
        fail("Content-Length " + std::to_string(m_contentLength) +
             " leaves no room for the closing boundary");
        return;
    }
    m_dataEnd = m_contentLength - trailerSize;
}

ReceivedUpload MultipartReceiver::finish() {
    if (m_result.error.empty() && !m_headDone)
        fail("the body ends inside the part head");
    if (m_result.error.empty() && m_trailer != Trailer(m_boundary))
        fail("the body does not end with the closing boundary \"--" + m_boundary + "--\" at Content-Length");
    // The hash is only given for a well-formed upload; on error md5 stays empty.
    if (m_result.error.empty())
        m_result.md5 = Md5HexText(m_md5.finish());
    return m_result;
}

} // namespace zeltra::devsim
