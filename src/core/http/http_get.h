#pragma once

// One bounded HTTP GET: a relay's device page or a UPnP description. The connect and the whole answer
// each have a time limit, the body a size cap; plain, Content-Length and chunked bodies are read, and
// the status line is checked. The answer's text is returned as it came (no NUL is cut out of it).

#include "http/http_url.h"

#include <cstddef>
#include <string>

namespace zeltra {

struct HttpGetLimits {
    int connectMs = 5000;
    int answerMs = 20000;               // from the start of the connect to the last byte of the body
    std::size_t maxBodyBytes = 1 << 20; // more is cut here (truncated)
};

enum class HttpGetStatus {
    Ok,            // a 2xx answer, body whole
    ConnectFailed, // no connection within the limit, or refused
    SendFailed,
    TimedOut,   // the answer did not end within answerMs; body holds what had come
    Truncated,  // the body passed maxBodyBytes; body holds the first maxBodyBytes
    NotHttp,    // no valid status line, or a head too long
    HttpError,  // a status other than 2xx (httpStatus tells which)
    BrokenBody, // chunked framing broken, or the connection closed before Content-Length was read
};

struct HttpGetResult {
    HttpGetStatus status = HttpGetStatus::ConnectFailed;
    int httpStatus = 0;
    std::string body;
    int connectError = 0; // the system's code of a failed connect
};

HttpGetResult HttpGet(const HttpUrl& url, const HttpGetLimits& limits = {});

// A short English description of a status for logs and error messages.
const char* HttpGetStatusText(HttpGetStatus status);

} // namespace zeltra
