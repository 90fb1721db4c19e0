#pragma once

// What every exchange reads and writes in its caller's record: the request label, the answer and how it
// ended, and the result code.

#include <string>
#include <string_view>

namespace zeltra {

// Request labels: they decide how an answer is judged. Any other label gets the general rule.
constexpr std::string_view kLabelPlatformCheck = "GET_Device_CheckA5S";
constexpr std::string_view kLabelFirmwareDateCheck = "GET_Firmware_Version_Check";
constexpr std::string_view kLabelBeforeUpgrade = "GET_Before_Upgrade";
constexpr std::string_view kLabelPost = "POST";

// Why an exchange got no answer to judge: a device that was never reached must not read as one that
// refused the credentials.
enum class ExchangeFault {
    None,           // the device answered (whatever it said)
    NoConnection,   // no connection could be made (refused, silent, no route, not an address)
    ConnectionLost, // the connection broke or stalled while the request went out
    NoAnswer,       // the request went out, nothing came back
};

// How an answer's reading ended: the device closed the connection in order, reset it, or sent every byte
// its Content-Length names (Whole: the requests ask for the connection to be kept, and a device may do
// so), or we stopped reading (a limit, or no connection at all).
enum class AnswerEnd { Cut, Closed, Reset, Whole };

// What an exchange reads (the label) and writes (the last answer and its result code).
struct ExchangeRecord {
    std::string command;                  // request label
    std::string response;                 // last answer
    int result = 0;                       // result code of the last exchange
    bool outOfTime = false;               // the last exchange ended because its operation's time ran out
    AnswerEnd answerEnd = AnswerEnd::Cut; // how the last answer ended
    ExchangeFault fault = ExchangeFault::None;
};

} // namespace zeltra
