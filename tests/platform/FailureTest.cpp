#include "Failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>

namespace {

// The texts the windows show, exactly as the user reads them.
TEST(FailureTest, EveryMessageHasTheWindowsText)
{
    const std::pair<TMessage, std::string> Cases[] = {
        {TMessage::FileNotFound, "File not found."},
        {TMessage::FileTooLarge, "File too large."},
        {TMessage::IncorrectByteValue, "Incorrect byte value."},
        {TMessage::InvalidSRecordFormat, "Invalid S-Record format."},
        {TMessage::CheckSumError, "Check sum error."},
        {TMessage::OutOfMemory, "Out of memory."},
        {TMessage::IncorrectFileFormat, "Incorrect file format."},
        {TMessage::VersionNotSupported, "Version not supported."},
        {TMessage::PleaseEnterInputFileName, "Please enter input file name."},
        {TMessage::PleaseEnterOutputFileName, "Please enter output file name."},
        {TMessage::NothingToConvert, "Nothing to convert."},
        {TMessage::DifferentFilesNeeded, "Input and output must be different files."},
        {TMessage::FileReadError, "File read error."},
        {TMessage::FileWriteError, "File write error."},
        {TMessage::IncompleteImage, "Incomplete image."},
        {TMessage::VerificationFailed, "Verification failed."},
        {TMessage::OperationAborted, "Operation aborted."},
    };
    for (const auto& [Message, Text] : Cases)
        EXPECT_EQ(MessageText(Message), Text);
}

TEST(FailureTest, FailRaisesTheValueWithItsTextAsWhat)
{
    try {
        Fail({TMessage::FileNotFound, "in.sre", 0, ENOENT});
        FAIL() << "Fail returned";
    } catch (const EFailure& Raised) {
        EXPECT_STREQ(Raised.what(), "File not found.");
        EXPECT_EQ(Raised.Failure().FileName, "in.sre");
        EXPECT_EQ(Raised.Failure().Cause, ENOENT);
    }
}

// An operation that a failure passes through adds what it knows, never
// over what the failure already says.
TEST(FailureTest, LocateFillsOnlyWhatIsMissing)
{
    EFailure Bare({TMessage::CheckSumError});
    Bare.Locate("in.sre", 12, "the line is shorter than its count says");
    EXPECT_EQ(Bare.Failure().FileName, "in.sre");
    EXPECT_EQ(Bare.Failure().Line, 12);
    EXPECT_EQ(Bare.Failure().Reason, "the line is shorter than its count says");

    EFailure Said({TMessage::IncorrectFileFormat, "out.sre", 3, 0, "ours"});
    Said.Locate("in.sre", 12, "theirs");
    EXPECT_EQ(Said.Failure().FileName, "out.sre");
    EXPECT_EQ(Said.Failure().Line, 3);
    EXPECT_EQ(Said.Failure().Reason, "ours");
}

TEST(FailureTest, ReasonJoinsOurWordsAndTheSystems)
{
    EXPECT_EQ(FailureReason({TMessage::FileNotFound}), "");
    EXPECT_EQ(FailureReason({.Message = TMessage::FileNotFound, .Cause = ENOENT}), "No such file or directory");
    EXPECT_EQ(FailureReason({.Message = TMessage::FileNotFound, .Reason = "a new file cannot be made in this folder"}),
              "a new file cannot be made in this folder");
    EXPECT_EQ(FailureReason({.Message = TMessage::FileNotFound,
                             .Cause = EACCES,
                             .Reason = "a new file cannot be made in this folder"}),
              "a new file cannot be made in this folder: Permission denied");
}

}  // namespace
