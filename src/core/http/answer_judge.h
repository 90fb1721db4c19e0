#pragma once

// Turns a device's answer into a result code by the request label. "Contains" is always a
// case-sensitive substring test: devices are recognised by these exact texts.

#include "http/exchange_record.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zeltra {

// The one test every answer is read with: a case-sensitive substring search.
inline bool AnswerContains(std::string_view answer, std::string_view text) {
    return answer.find(text) != std::string_view::npos;
}

// Whether the answer's status line refuses: after any interim (1xx) answers, a status of 400 or more, or a
// text that starts like a status line and is none. Such an answer never confirms anything, whatever "OK"
// its headers or body hold (a Digest nonce, an error page saying "NOT OK").
bool AnswerRefused(std::string_view answer);

// The body of a whole answer whose status (after any interim answers) is 2xx: a chunked body decoded up
// to its last chunk, every byte its Content-Length names, or, without either, the device ended it with an
// orderly close. None for any other answer: refused, cut by a limit, broken by a reset, framing broken, or
// shorter or longer than it said.
std::optional<std::string> SucceededAnswerBody(std::string_view answer, AnswerEnd end);

// The size of the whole answer that starts with these bytes: its interim answers, its final head and the
// body that head's Content-Length names. None while the final head is not all in, or when it names no
// length (the device's orderly close then ends the answer).
std::optional<std::size_t> WholeAnswerSize(std::string_view answerStart);

// Result codes beyond 0 (failure) and 1 (success).
constexpr int kResultUnknownPlatform = 2; // platform check: the device does not know its platform
constexpr int kResultOldFirmware = 1;     // build date check: built on or before 2011-09-30
constexpr int kResultPtzNewFirmware = 16; // build date check: pan/tilt/zoom, built on or after 2012-06-01

// The build date check looks at the pan/tilt/zoom key only for the job and API exchanges.
enum class PtzCheck { Skip, Apply };

struct Judgement {
    int result = 0;
    bool invalidFile = false; // the device took the request but refused the file: the "Invalid file!" box
};

// The answer is judged after any interim (1xx) answers, and its status line decides first: an answer
// AnswerRefused gives 0 whatever else it holds. Only then do the label's
// texts count ("OK" anywhere for the general rule).
// closedByDevice: the exchange ended because the device closed the connection. A "POST" answered without
// "OK" counts as taken only then, and only when the answer is no refusal: empty, a redirect or another
// answer without "Unauthorized". logPrefix starts every debug line (the command worker's "Ip[...] ").
Judgement JudgeAnswer(std::string_view label, std::string_view answer, bool closedByDevice, PtzCheck ptz,
                      std::string_view logPrefix = {});

} // namespace zeltra
