#pragma once
// What tarnwick-cli does around a conversion so that nothing of the user's
// is lost: it warns of a kind that contradicts the input's size, replaces
// the output only with a finished conversion, and refuses a result that
// holds no data or would not come back whole. Each refusal shows its message
// through Host and aborts silently (EAbort).

#include <cstdint>

#include "ConsoleHost.h"
#include "ConversionDriver.h"
#include "FileOperands.h"
#include "FirmwareCatalogue.h"
#include "ReplacementFile.h"

// A warning naming the kind that the input's size belongs to, when Kind
// (named on the command line) is another one. Says nothing about an input
// that cannot be opened or is a stream: the conversion speaks for those.
void WarnIfKindContradictsSize(TFirmwareKind Kind, std::int32_t Direction, const TFileOperand& Input,
                               TConsoleHost& Host);

// Prepares Replacement to replace Output; an empty name is left to the driver.
void StageOutput(TReplacementFile& Replacement, const TFileOperand& Output, TConsoleHost& Host);

// After the driver converted Request into ImageSize bytes: refuses S-record
// text without data, and an image that S3 records would not give back whole
// (its last 32-bit word cut short, whose swap would drop bytes).
void RefuseLossyResult(const TConversionRequest& Request, std::int32_t ImageSize, const TFileOperand& Input,
                       TConsoleHost& Host);

// Moves the finished output over Output's name.
void CommitOutput(TReplacementFile& Replacement, const TFileOperand& Output, TConsoleHost& Host);
