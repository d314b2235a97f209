#include "Abort.h"

#include <gtest/gtest.h>

TEST(AbortTest, ThrowsTheSilentAbortException)
{
    EXPECT_THROW(Abort(), EAbort);
}

TEST(AbortTest, SilentAbortIsAStandardException)
{
    // Hosts end a command with one catch of std::exception; the abort must reach it.
    EXPECT_THROW(Abort(), std::exception);
}
