#pragma once
// What tarnwick-cli says around a conversion beyond the driver's own
// refusals: a warning when the kind named on the command line contradicts
// the input's size.

#include <cstdint>

#include "ConsoleHost.h"
#include "FileOperands.h"
#include "FirmwareCatalogue.h"

// A warning naming the kind that the input's size belongs to, when Kind
// (named on the command line) is another one. Says nothing about an input
// that cannot be opened or is a stream: the conversion speaks for those.
void WarnIfKindContradictsSize(TFirmwareKind Kind, std::int32_t Direction, const TFileOperand& Input,
                               TConsoleHost& Host);
