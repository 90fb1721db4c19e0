#pragma once

// Exchange options whose socket waits give up once a stop flag is set, so a run whose owner goes away
// ends its running requests within one slice instead of running out its own limits.

#include "http/exchange_options.h"

#include <atomic>
#include <memory>

namespace zeltra {

constexpr int kStopSliceMs = 50;

// The options with waits that run in slices of kStopSliceMs and fail (-1) once *stop is set; their
// connect waits through those waits (a connect function of the options' own is not kept).
ExchangeOptions WithStoppableWaits(ExchangeOptions options, std::shared_ptr<const std::atomic<bool>> stop);

} // namespace zeltra
