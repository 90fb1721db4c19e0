// Feeds arbitrary HTTP answers to the GET client's reader, split into reads at a point the input
// chooses, as a relay page or a UPnP description arrives: head, Content-Length, chunked and plain bodies.

#include "http/http_answer_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::string_view answer(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t split = answer.empty() ? 0 : data[0] % (answer.size() + 1);
    zeltra::HttpAnswerReader reader(64 * 1024);
    reader.feed(answer.substr(0, split));
    reader.feed(answer.substr(split));
    reader.close();
    return 0;
}
