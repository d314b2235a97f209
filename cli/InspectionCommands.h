#pragma once
// The commands that read firmware files without converting them: info,
// verify and diff, and the read-back of a conversion's output (--verify).

#include <cstdint>
#include <ostream>

#include "CommandLine.h"
#include "ConversionDriver.h"

int RunInfo(const TCliOptions& Options, std::ostream& Out, std::ostream& Errors);
int RunVerify(const TCliOptions& Options, std::ostream& Out, std::ostream& Errors);
int RunDiff(const TCliOptions& Options, std::ostream& Out, std::ostream& Errors);

// After a successful conversion of Request: ExitSuccess when its output holds
// what was meant, else "Verification failed." (or the fault met reading it
// back) and ExitFailure. The output stays in place either way.
int VerifyConversionOutput(const TConversionRequest& Request, std::int32_t StartAddress, std::ostream& Errors);
