#pragma once
// An engine with its log lines recorded, and the shredder set to one pass of random data with no cancel
// request, for the tests of what the erase runs shred.
#include <gtest/gtest.h>

#include "engine/Dustvane.h"
#include "engine/EngineTestSupport.h"
#include "support/ProgramFlags.h"

namespace sweepora::test {

class ShreddingTest : public ::testing::Test {
protected:
    ShreddingTest() {
        CancelRequested = false;
        ShredMethod = 0;
        ShredPasses = 1;
    }
    TDustvane engine;
    LogRecorder log{engine};
};

}  // namespace sweepora::test
