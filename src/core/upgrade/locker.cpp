/*
 * Provides the program's single progress lock as a function-local static, which C++ initialises
 * once even when first calls race.
 */
#include "upgrade/locker.h"

namespace zeltra {

CLocker& ProgressLock() {
    static CLocker lock;
    return lock;
}

} // namespace zeltra
