#pragma once
// A failure of the operating system after a file was opened: a read, a write
// (a short write counts as a full disk) or the final close.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "Failure.h"

enum class TIoOperation : std::uint8_t { Read, Write };

class EInOutError : public std::runtime_error {
public:
    EInOutError(int ErrorCode, TIoOperation Operation, const std::string& FileName);

    int ErrorCode;            // errno of the failed call (ENOSPC for a short write)
    TIoOperation Operation;   // what failed; a failed close after writing is a Write
    std::string FileName;     // the file it failed on
};

// The failure a host shows for Error: "File read error." or "File write
// error.", about its file, with the system's cause.
TFailure FailureOf(const EInOutError& Error);
