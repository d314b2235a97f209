#pragma once
// Reading a conversion's output back: does it hold what the conversion meant
// to write?

#include <cstdint>

#include "ConversionDriver.h"

// After a successful conversion of Request: SRE to BIN, whether the output
// holds exactly the image that the input loads to; BIN to SRE, whether it is
// byte for byte the text written again from the input image, its end record
// carrying StartAddress. A file that cannot be read shows its message and
// aborts silently, or passes on EInOutError.
bool ConversionOutputMatches(const TConversionRequest& Request, std::int32_t StartAddress);
