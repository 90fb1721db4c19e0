#pragma once

// An address a test writes as text, in the strict form a user would type it.

#include "net/ipv4.h"

#include <string_view>

inline zeltra::Ipv4Address Ip(std::string_view text) {
    return zeltra::Ipv4Address::FromUserText(text).value();
}
