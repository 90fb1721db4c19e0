#pragma once

// tMultiThread: one device of a multi-device upgrade run. The upgrade driver thread finds its entry by
// its own thread id; the entries are all made before any driver is released.

#include "upgrade/upgrade_job.h"

#include <memory>
#include <string>
#include <thread>

namespace zeltra {

struct tMultiThread {
    std::thread::id threadId;
    std::string ip;
    std::string port;
    int t_Reply = 0;                   // the last step's result code
    std::unique_ptr<THttpConnect> job; // the device's job record, until its driver is done with it
};

} // namespace zeltra
