/*
 * Fills a zero-initialised tm through localtime_r, which writes to that tm and not to a shared
 * static buffer.
 */
#include "util/local_time.h"

namespace zeltra {

std::tm LocalTime(std::time_t moment) {
    std::tm local{};
    localtime_r(&moment, &local);
    return local;
}

} // namespace zeltra
