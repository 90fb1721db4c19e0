#pragma once

#include "devsim/devices/device.h"
#include "http/exchange.h"
