#pragma once

// Reads an HTTP answer as its bytes arrive: the head (status line and the fields that frame the body),
// then the body, plain, by Content-Length or chunked, up to a cap.

#include "http/chunked_body.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zeltra {

class HttpAnswerReader final {
public:
    enum class State { Reading, Done, TooLarge, NotHttp, BrokenBody };

    explicit HttpAnswerReader(std::size_t maxBodyBytes) : m_maxBody(maxBodyBytes) {}

    State feed(std::string_view bytes);
    // The connection closed: a body read to the close is whole, any other unfinished one broken.
    State close();

    State state() const { return m_state; }
    int status() const { return m_status; }
    std::string& body() { return m_body; }

private:
    void readHead(std::string_view bytes);
    bool parseHead(std::string_view head);
    void readBody(std::string_view bytes);
    void capBody();

    const std::size_t m_maxBody;
    State m_state = State::Reading;
    std::string m_head;
    bool m_headDone = false;
    int m_status = 0;
    bool m_chunked = false;
    std::optional<std::uint64_t> m_contentLength;
    ChunkedBody m_chunks;
    std::string m_body;
};

} // namespace zeltra
