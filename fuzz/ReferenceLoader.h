#pragma once
// A plain reading of the S-record loader, one character pair at a time and
// with nothing optimised, to compare the engine's loader with: the same text
// must give the same outcome, the same stored bytes, the same progress values
// and the same header name and start address.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TReferenceLoad {
    enum class TEnd : std::uint8_t { Loaded, Message, OutOfMemory, CheckSumError };

    TEnd End = TEnd::Loaded;
    std::string Message;
    std::int32_t Extent = 0;
    std::vector<std::int32_t> Progress;
    std::string Name;            // SRecordName afterwards
    std::int32_t StartAddress;   // StartAddress afterwards
    std::size_t TouchedEnd = 0;  // no byte at or beyond this offset was changed
    std::int32_t DataEnd = 0;    // end of the highest data byte stored (an S2 checksum byte is no data)
};

class TReferenceLoader {
public:
    TReferenceLoader(std::uint8_t* Buffer, std::int32_t Count, std::string Name, std::int32_t StartAddress)
        : FBuffer(Buffer), FCount(Count)
    {
        FResult.Name = std::move(Name);
        FResult.StartAddress = StartAddress;
    }

    TReferenceLoad Load(std::string_view Text, bool Swap)
    {
        try {
            std::size_t From = 0;
            while (From < Text.size()) {
                std::size_t LineFeed = Text.find('\n', From);
                std::string_view Line = Text.substr(From, LineFeed == std::string_view::npos ? std::string_view::npos
                                                                                               : LineFeed - From);
                if (LineFeed != std::string_view::npos && !Line.empty() && Line.back() == '\r')
                    Line.remove_suffix(1);
                From = LineFeed == std::string_view::npos ? Text.size() : LineFeed + 1;
                if (Line.empty() || (Line[0] != 'S' && Line[0] != 's'))
                    continue;
                if (!DecodeLine(Line))
                    throw TStop{TReferenceLoad::TEnd::CheckSumError, ""};
                FResult.Progress.push_back(FResult.Extent);
            }
            if (Swap)
                SwapLoadedWords();
        } catch (const TStop& Stop) {
            FResult.End = Stop.End;
            FResult.Message = Stop.Message;
        }
        return std::move(FResult);
    }

private:
    struct TStop {
        TReferenceLoad::TEnd End;
        const char* Message;
    };

    static int DigitValue(char Digit)
    {
        if (Digit >= '0' && Digit <= '9')
            return Digit - '0';
        if (Digit >= 'A' && Digit <= 'F')
            return Digit - 'A' + 10;
        if (Digit >= 'a' && Digit <= 'f')
            return Digit - 'a' + 10;
        throw TStop{TReferenceLoad::TEnd::Message, "Incorrect byte value."};
    }

    // A pair that is not there reads as 0 and does not move the position.
    std::uint8_t ReadHexByte()
    {
        if (FLine.size() < FPosition + 2)
            return 0;
        const int Value = DigitValue(FLine[FPosition]) * 16 + DigitValue(FLine[FPosition + 1]);
        FPosition += 2;
        FSum = static_cast<std::uint8_t>(FSum + Value);
        return static_cast<std::uint8_t>(Value);
    }

    std::uint32_t ReadAddress(int Bytes)
    {
        std::uint32_t Address = 0;
        for (int Index = 0; Index < Bytes; ++Index)
            Address = (Address << 8) | ReadHexByte();
        return Address;
    }

    void Store(std::int64_t Offset, std::size_t Length)
    {
        for (std::size_t Index = 0; Index < Length; ++Index) {
            FBuffer[static_cast<std::size_t>(Offset) + Index] = ReadHexByte();
            FResult.TouchedEnd = std::max(FResult.TouchedEnd, static_cast<std::size_t>(Offset) + Index + 1);
        }
    }

    void NoteData(std::int64_t End) { FResult.DataEnd = std::max(FResult.DataEnd, static_cast<std::int32_t>(End)); }

    void RefuseUnlessInside(std::int64_t Offset, std::size_t Length) const
    {
        if (Offset < 0 || Offset + static_cast<std::int64_t>(Length) > FCount)
            throw TStop{TReferenceLoad::TEnd::OutOfMemory, ""};
    }

    bool DecodeLine(std::string_view Line)
    {
        FLine = Line;
        FPosition = 2;
        FSum = 0;
        switch (Line.size() < 2 ? '\0' : Line[1]) {
        case '0': {
            const std::uint8_t Count = ReadHexByte();
            if (Count < 4)
                return true;
            ReadAddress(2);
            std::string Name;
            for (int Index = 0; Index < Count - 3; ++Index)
                Name += static_cast<char>(ReadHexByte());
            ReadHexByte();
            FResult.Name = Name;
            return FSum == 0xFF;
        }
        case '2': {
            const std::uint8_t Count = ReadHexByte();
            const std::int64_t Offset = std::int64_t{ReadAddress(3)} - 0x410000;
            const std::size_t Length = static_cast<std::uint8_t>(Count - 3);
            if (FResult.Extent + static_cast<std::int64_t>(Length) > FCount)
                throw TStop{TReferenceLoad::TEnd::OutOfMemory, ""};
            RefuseUnlessInside(Offset, Length);
            Store(Offset, Length);
            ReadHexByte();
            if (Length > 1)
                NoteData(Offset + static_cast<std::int64_t>(Length) - 1);
            FResult.Extent += static_cast<std::int32_t>(Length);
            return true;
        }
        case '3': {
            const std::uint8_t Count = ReadHexByte();
            const auto Offset = static_cast<std::int32_t>(ReadAddress(4));
            const std::size_t Length = static_cast<std::uint8_t>(Count - 5);
            RefuseUnlessInside(Offset, Length);
            Store(Offset, Length);
            ReadHexByte();
            if (Length > 0)
                NoteData(Offset + static_cast<std::int64_t>(Length));
            FResult.Extent = Offset + static_cast<std::int32_t>(Length);
            return FSum == 0xFF;
        }
        case '7': {
            if (ReadHexByte() != 5)
                return true;
            const std::uint32_t Address = ReadAddress(4);
            ReadHexByte();
            FResult.StartAddress = static_cast<std::int32_t>(Address);
            return FSum == 0xFF;
        }
        case '8': {
            if (ReadHexByte() != 4)
                return true;
            const std::uint32_t Address = ReadAddress(3);
            ReadHexByte();
            FResult.StartAddress = static_cast<std::int32_t>(Address);
            return true;
        }
        default:
            throw TStop{TReferenceLoad::TEnd::Message, "Invalid S-Record format."};
        }
    }

    // Every word up to the extent reversed; a last word that would cross the
    // end of the buffer reverses only its bytes inside it.
    void SwapLoadedWords()
    {
        const std::size_t Extent = static_cast<std::size_t>(FResult.Extent);
        const std::size_t End = std::min((Extent + 3) & ~std::size_t{3}, static_cast<std::size_t>(FCount));
        std::size_t Word = 0;
        for (; Word + 4 <= End; Word += 4) {
            std::uint32_t Value;
            std::memcpy(&Value, FBuffer + Word, 4);
            Value = __builtin_bswap32(Value);
            std::memcpy(FBuffer + Word, &Value, 4);
        }
        std::reverse(FBuffer + Word, FBuffer + End);
        FResult.TouchedEnd = std::max(FResult.TouchedEnd, End);
    }

    std::uint8_t* FBuffer;
    std::int32_t FCount;
    TReferenceLoad FResult;
    std::string_view FLine;
    std::size_t FPosition = 0;
    std::uint8_t FSum = 0;
};
