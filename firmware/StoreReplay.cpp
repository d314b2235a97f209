#include "StoreReplay.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "HexDigits.h"

namespace {

std::int64_t EndOf(const TRecordStore& Store) noexcept
{
    return std::int64_t{Store.Offset} + Store.Length;
}

// The bytes a store put in the buffer, from its line: data pairs behind the
// count and address, a pair missing at the end of the line read as 0, as the
// loader reads it.
void DecodeStored(const TRecordStore& Store, std::vector<std::uint8_t>& Bytes)
{
    const std::string_view Text = Store.Text;
    const std::size_t AddressBytes = Text.size() > 1 && Text[1] == '2' ? 3 : 4;
    const std::size_t First = 2 + 2 * (1 + AddressBytes);
    Bytes.assign(static_cast<std::size_t>(Store.Length), 0);
    for (std::size_t Index = 0; Index < Bytes.size(); ++Index) {
        const std::size_t At = First + 2 * Index;
        if (At + 1 >= Text.size())
            break;
        const unsigned Value = HexDigits::PairValue(Text[At], Text[At + 1]);
        if (Value > 0xFF)
            break;
        Bytes[Index] = static_cast<std::uint8_t>(Value);
    }
}

void NoteContradiction(std::vector<TContradiction>& Found, std::int32_t Offset, std::int32_t EarlierLine,
                       std::int32_t Line, std::uint8_t EarlierValue, std::uint8_t Value)
{
    if (!Found.empty()) {
        TContradiction& Last = Found.back();
        if (Last.Line == Line && Last.EarlierLine == EarlierLine && Last.Offset + Last.Length == Offset) {
            ++Last.Length;
            return;
        }
    }
    Found.push_back({Offset, 1, EarlierLine, Line, EarlierValue, Value});
}

TStoreReplay ReplayBytewise(std::span<const TRecordStore> Stores)
{
    std::int64_t Low = EndOf(Stores.front());
    std::int64_t High = 0;
    for (const TRecordStore& Store : Stores) {
        Low = std::min<std::int64_t>(Low, Store.Offset);
        High = std::max(High, EndOf(Store));
    }
    const auto Span = static_cast<std::size_t>(High - Low);
    constexpr std::int32_t None = -1;
    // Per byte of the span: the line of the last store, whether it stored
    // data, and the line and value of the last data stored.
    std::vector<std::int32_t> LastLine(Span, None);
    std::vector<bool> LastIsData(Span, false);
    std::vector<std::int32_t> DataLine(Span, None);
    std::vector<std::uint8_t> DataValue(Span, 0);
    TStoreReplay Replay;
    std::vector<std::uint8_t> Bytes;
    for (const TRecordStore& Store : Stores) {
        DecodeStored(Store, Bytes);
        const auto Base = static_cast<std::size_t>(Store.Offset - Low);
        for (std::size_t Index = 0; Index < Bytes.size(); ++Index) {
            const std::size_t At = Base + Index;
            const bool Data = Index < static_cast<std::size_t>(Store.DataLength);
            LastLine[At] = Store.Line;
            LastIsData[At] = Data;
            if (!Data)
                continue;
            if (DataLine[At] != None && DataValue[At] != Bytes[Index])
                NoteContradiction(Replay.Contradictions, static_cast<std::int32_t>(Low + static_cast<std::int64_t>(At)),
                                  DataLine[At], Store.Line, DataValue[At], Bytes[Index]);
            DataLine[At] = Store.Line;
            DataValue[At] = Bytes[Index];
        }
    }
    for (std::size_t At = 0; At < Span; ++At) {
        const auto Offset = static_cast<std::int32_t>(Low + static_cast<std::int64_t>(At));
        if (LastIsData[At])
            AppendRange(Replay.Data, Offset, 1);
        else if (LastLine[At] != None)
            Replay.LeftChecksums.push_back({Offset, LastLine[At]});
    }
    return Replay;
}

}  // namespace


bool TAscendingReplay::Add(const TRecordStore& Store)
{
    const bool OnChecksum = FChecksumPending && Store.Offset == FEnd - 1 && Store.DataLength > 0;
    if (Store.Offset < FEnd && !OnChecksum)
        return false;
    // A checksum byte that the next store does not begin on stays.
    if (FChecksumPending && !OnChecksum)
        FReplay.LeftChecksums.push_back({static_cast<std::int32_t>(FEnd - 1), FChecksumLine});
    AppendRange(FReplay.Data, Store.Offset, Store.DataLength);
    FEnd = EndOf(Store);
    FChecksumPending = Store.DataLength < Store.Length;
    FChecksumLine = Store.Line;
    return true;
}

TStoreReplay TAscendingReplay::Finish()
{
    if (FChecksumPending)
        FReplay.LeftChecksums.push_back({static_cast<std::int32_t>(FEnd - 1), FChecksumLine});
    FChecksumPending = false;
    return std::move(FReplay);
}

TStoreReplay ReplayStores(std::span<const TRecordStore> Stores)
{
    return Stores.empty() ? TStoreReplay{} : ReplayBytewise(Stores);
}
