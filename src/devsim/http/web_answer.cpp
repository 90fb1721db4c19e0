/*
 * Builds the bytes of a device's HTTP answers: complete ones ended by Connection: close, refusals,
 * and the head of an open-ended flood.
 */
#include "devsim/http/web_answer.h"

namespace zeltra::devsim {

std::string FormatWebAnswer(const WebAnswer& answer) {
    std::string text = "HTTP/1.1 " + std::to_string(answer.status) + " " + answer.reason + "\r\n";
    text += "Content-Type: text/plain\r\n";
    for (const std::string& header : answer.headers)
        text += header + "\r\n";
    // Always placed after the extra headers, and always the body's byte count.
    text += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    text += "Connection: close\r\n\r\n";
    text += answer.body;
    return text;
}

WebAnswer RefusedRequest(int status, const std::string& reason, const std::string& text) {
    WebAnswer answer;
    answer.status = status;
    answer.reason = reason;
    answer.body = text + "\r\n";
    return answer;
}

std::string FloodHead(bool noOk) {
    // There is no Content-Length, so the body ends only when the connection closes; noOk keeps
    // status 200 but sends the reason Done.
    return std::string("HTTP/1.1 200 ") + (noOk ? "Done" : "OK") +
           "\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n";
}

} // namespace zeltra::devsim
