#pragma once
// Every failure a user can cause, as a value: which message it is, the file
// and line it concerns, the system's cause and a reason in our own words. The
// engine and the conversion driver raise it (EFailure, through Fail); each
// host formats it: a window shows the message's text alone in its error box
// and then ends the command with the silent abort (Abort.h); the command-line
// tool adds the file, the line and the reason.

#include <cstdint>
#include <stdexcept>
#include <string>

// The one table of the texts a failure shows, each ending in a full stop.
enum class TMessage : std::uint8_t {
    FileNotFound,               // "File not found."
    FileTooLarge,               // "File too large."
    IncorrectByteValue,         // "Incorrect byte value."
    InvalidSRecordFormat,       // "Invalid S-Record format."
    CheckSumError,              // "Check sum error."
    OutOfMemory,                // "Out of memory."
    IncorrectFileFormat,        // "Incorrect file format."
    VersionNotSupported,        // "Version not supported."
    PleaseEnterInputFileName,   // "Please enter input file name."
    PleaseEnterOutputFileName,  // "Please enter output file name."
    NothingToConvert,           // "Nothing to convert."
    DifferentFilesNeeded,       // "Input and output must be different files."
    FileReadError,              // "File read error."
    FileWriteError,             // "File write error."
    IncompleteImage,            // "Incomplete image."
    VerificationFailed,         // "Verification failed."
    OperationAborted,           // "Operation aborted."
};

const char* MessageText(TMessage Message) noexcept;

struct TFailure {
    TMessage Message;
    std::string FileName{};  // the file it concerns, as the engine was given it; empty when none is known
    std::int32_t Line = 0;   // 1-based line of S-record text; 0 for none
    int Cause = 0;           // the system's reason, an errno; 0 for none
    std::string Reason{};    // why, in our words; empty for none

    const char* Text() const noexcept { return MessageText(Message); }
};

// The words a host may say beside the text: the reason, then the system's
// ("the record ...: Permission denied"); empty when there are none.
std::string FailureReason(const TFailure& Failure);

// A failure on its way to the host that formats it.
class EFailure : public std::runtime_error {
public:
    explicit EFailure(TFailure Failure);

    const TFailure& Failure() const noexcept { return FFailure; }
    // Where and why, as the operation that the failure passes through knows
    // them: fills in only what the failure does not say yet.
    void Locate(const std::string& FileName, std::int32_t Line, const std::string& Reason = {});

private:
    TFailure FFailure;
};

[[noreturn]] void Fail(TFailure Failure);
// The message alone, which the operations it passes through locate: one
// small call on a hot path.
[[noreturn]] void Fail(TMessage Message);
