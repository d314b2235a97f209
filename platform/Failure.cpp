#include "Failure.h"

#include <array>
#include <system_error>
#include <utility>

namespace {

// Indexed by TMessage, in its order.
constexpr std::array<const char*, 17> MessageTexts{
    "File not found.",
    "File too large.",
    "Incorrect byte value.",
    "Invalid S-Record format.",
    "Check sum error.",
    "Out of memory.",
    "Incorrect file format.",
    "Version not supported.",
    "Please enter input file name.",
    "Please enter output file name.",
    "Nothing to convert.",
    "Input and output must be different files.",
    "File read error.",
    "File write error.",
    "Incomplete image.",
    "Verification failed.",
    "Operation aborted.",
};
static_assert(MessageTexts.size() == static_cast<std::size_t>(TMessage::OperationAborted) + 1,
              "one text for every message");

}  // namespace

const char* MessageText(TMessage Message) noexcept
{
    return MessageTexts[static_cast<std::size_t>(Message)];
}

std::string FailureReason(const TFailure& Failure)
{
    const std::string System = Failure.Cause != 0 ? std::generic_category().message(Failure.Cause) : "";
    if (Failure.Reason.empty() || System.empty())
        return Failure.Reason + System;
    return Failure.Reason + ": " + System;
}

EFailure::EFailure(TFailure Failure) : std::runtime_error(Failure.Text()), FFailure(std::move(Failure)) {}

void EFailure::Locate(const std::string& FileName, std::int32_t Line, const std::string& Reason)
{
    if (FFailure.FileName.empty())
        FFailure.FileName = FileName;
    if (FFailure.Line == 0)
        FFailure.Line = Line;
    if (FFailure.Reason.empty())
        FFailure.Reason = Reason;
}

void Fail(TFailure Failure)
{
    throw EFailure(std::move(Failure));
}

void Fail(TMessage Message)
{
    throw EFailure({Message});
}
