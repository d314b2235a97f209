#pragma once
// One record line written field by field, summing every byte for the
// checksum: the data bytes of a record as one run, the other fields one byte
// at a time.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "HexDigits.h"
#include "HexRuns.h"

class TRecordText {
public:
    TRecordText(char* Out, char Kind, unsigned Count) noexcept : FOut(Out)
    {
        FOut[0] = 'S';
        FOut[1] = Kind;
        FOut += 2;
        Byte(Count);
    }

    void Byte(unsigned Value) noexcept
    {
        std::memcpy(FOut, HexDigits::ByteDigits[Value & 0xFF].data(), 2);
        FOut += 2;
        FSum += Value;
    }

    // Count data bytes, many at a time (HexRuns), each whole word reversed
    // when asked.
    void Run(const std::uint8_t* Data, std::size_t Count, bool ReverseEachWord) noexcept
    {
        FSum += HexRuns::Encode(Data, Count, FOut, ReverseEachWord);
        FOut += 2 * Count;
    }

    // The low Bytes bytes of Value, most significant first.
    void Address(std::uint32_t Value, int Bytes) noexcept
    {
        for (int Shift = 8 * (Bytes - 1); Shift >= 0; Shift -= 8)
            Byte((Value >> Shift) & 0xFF);
    }

    // The checksum and the line end.
    char* Finish() noexcept
    {
        Byte(~FSum & 0xFF);
        FOut[0] = '\r';
        FOut[1] = '\n';
        return FOut + 2;
    }

private:
    char* FOut;
    unsigned FSum = 0;
};
