/*
 * Sends printf-formatted diagnostic lines to one replaceable sink under a single mutex, and masks
 * secrets before they are logged.
 */
#include "util/debug_log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace zeltra {

namespace {
std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}
DebugLogSink& Sink() {
    static DebugLogSink sink;
    return sink;
}
} // namespace

void SetDebugLogSink(DebugLogSink sink) {
    std::lock_guard lock(SinkMutex());
    Sink() = std::move(sink);
}

void DebugLog(const char* format, ...) {
    // The lock is held through formatting and the sink call. Lines from different threads
    // therefore never interleave, and a sink must not call DebugLog or SetDebugLogSink itself.
    std::lock_guard lock(SinkMutex());
    if (!Sink())
        return;
    va_list args;
    va_start(args, format);
    va_list copy;
    // vsnprintf consumes the va_list it is given, so the measuring pass uses a copy and the
    // writing pass uses the original.
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (size >= 0) {
        std::vector<char> line(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(line.data(), line.size(), format, args);
        Sink()(std::string_view(line.data(), static_cast<std::size_t>(size)));
    }
    va_end(args);
}

std::string MaskSecret(std::string_view secret) {
    return secret.empty() ? std::string() : std::string(8, '*');
}

std::string MaskCredential(std::string_view credential) {
    const std::size_t colon = credential.find(':');
    if (colon == std::string_view::npos)
        return MaskSecret(credential);
    // "admin:pw" gives "admin:********", while "admin:" keeps its empty password and stays
    // "admin:".
    return std::string(credential.substr(0, colon + 1)) + MaskSecret(credential.substr(colon + 1));
}

} // namespace zeltra
