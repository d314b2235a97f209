#include "InOutError.h"

#include <system_error>

namespace {

std::string DescribeFailure(int ErrorCode, TIoOperation Operation, const std::string& FileName)
{
    const char* Verb = Operation == TIoOperation::Read ? "Cannot read" : "Cannot write";
    return std::string(Verb) + " \"" + FileName + "\": " +
           std::generic_category().message(ErrorCode) + " (errno " +
           std::to_string(ErrorCode) + ")";
}

}  // namespace

EInOutError::EInOutError(int Code, TIoOperation FailedOperation, const std::string& FailedFile)
    : std::runtime_error(DescribeFailure(Code, FailedOperation, FailedFile)),
      ErrorCode(Code),
      Operation(FailedOperation),
      FileName(FailedFile)
{
}

TFailure FailureOf(const EInOutError& Error)
{
    return {Error.Operation == TIoOperation::Read ? TMessage::FileReadError : TMessage::FileWriteError,
            Error.FileName, 0, Error.ErrorCode};
}
