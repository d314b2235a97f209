#include "InOutError.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(InOutErrorTest, KeepsCodeAndOperation)
{
    const EInOutError Error(EIO, TIoOperation::Read, "image.sre");
    EXPECT_EQ(Error.ErrorCode, EIO);
    EXPECT_EQ(Error.Operation, TIoOperation::Read);
}

TEST(InOutErrorTest, TextNamesOperationFileAndCause)
{
    EXPECT_STREQ(EInOutError(ENOSPC, TIoOperation::Write, "/tmp/out.bin").what(),
                 "Cannot write \"/tmp/out.bin\": No space left on device (errno 28)");
    EXPECT_STREQ(EInOutError(EIO, TIoOperation::Read, "in.sre").what(),
                 "Cannot read \"in.sre\": Input/output error (errno 5)");
}
