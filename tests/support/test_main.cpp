// main() of the core test programs: the socket library started first, as the programs' own main() does
// (Windows refuses every socket call before it).

#include "net/socket.h"

#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (zeltra::StartSockets() != 0) {
        std::fprintf(stderr, "the socket library could not be started\n");
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
