#pragma once

// The three exchanges: one TCP connection to a device's HTTP port carrying one hand-built request,
// reading whatever the device sends back until it closes, falls silent for too long, or has sent
// kMaxAnswerBytes. What the judging needs of the answer (AnswerKeeper) goes to the record's response and
// is judged by its label. Every exchange
// starts from an empty answer and result 0: one that fails to connect or send leaves exactly that.
//
//                 connect                 empty 500 ms waits allowed   silent device     judges
//   job (acknowledged)  once              300 per phase, then a box    "Upload expired!" a whole answer, PTZ
//   step command       up to 6 tries in 5 s    10 per phase                 -                 always, no PTZ
//   step API           once                    10 (1 for "default_test")    -                 a non-empty
//   answer
//
// The job exchange counts what the device acknowledged, not what was handed to the socket: its progress
// (and the body's progress rule) moves with the device, and once everything is handed over it waits for
// the device to acknowledge the rest. It judges only an answer the device ended by closing the connection
// after acknowledging the whole request: a reset is a lost connection, and an answer cut by the waits,
// the time (an upload's answer: uploadAnswerBudgetMs after the body) or the size cap is no answer.
//
// Requests go out in pieces of at most 1024 bytes, upload bodies in pieces of at most 64 KiB. An IP text that
// is not an IPv4 address or a port text that is no port (ParsePort) ends the exchange before anything is
// sent. Each returns the result code, also stored in the record.

#include "http/exchange_options.h"
#include "http/exchange_record.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

namespace zeltra {

// The bytes of one request, in wire order: the request header, then the parts of its body.
using ByteStream = std::span<const std::string_view>;

std::size_t StreamSize(ByteStream stream);

// Called as the device acknowledges the request: the bytes it newly took, and those of the request it
// had not yet taken before them.
using AcknowledgedBytesHandler = std::function<void(std::size_t taken, std::size_t remainingBefore)>;

// The job exchange: the stream goes out as one, each piece sent straight from its part, and every byte
// the device acknowledges is told to the handler as it comes. The options' operation deadline, if any,
// bounds the whole exchange.
int AcknowledgedExchange(ExchangeRecord& record, std::string_view ip, std::string_view port,
                         ByteStream stream, const ExchangeOptions& options,
                         const AcknowledgedBytesHandler& onAcknowledged = {});

int CommandExchange(ExchangeRecord& record, std::string_view ip, std::string_view port,
                    std::string_view request, const ExchangeOptions& options);

int ApiExchange(ExchangeRecord& record, std::string_view ip, std::string_view port, std::string_view request,
                const ExchangeOptions& options);

} // namespace zeltra
