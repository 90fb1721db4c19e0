#pragma once

// Decodes a "Transfer-Encoding: chunked" body as its bytes arrive, one pass over each byte, keeping
// nothing of the framing: a device that sends endless tiny chunks costs time, not memory.

#include <cstdint>
#include <string>
#include <string_view>

namespace zeltra {

class ChunkedBody final {
public:
    enum class State { Reading, Done, Broken };

    // Appends the data of the chunks in bytes to body. Once Done or Broken, further bytes are ignored.
    State feed(std::string_view bytes, std::string& body);
    State state() const;

private:
    enum class Step {
        Size,
        Extension,
        SizeLineEnd,
        Data,
        DataCr,
        DataLf,
        Trailer,
        TrailerLineStart,
        Done,
        Broken
    };

    void readSizeByte(char c);

    Step m_step = Step::Size;
    std::uint64_t m_left = 0; // bytes of the current chunk still to come
    int m_sizeDigits = 0;
};

} // namespace zeltra
