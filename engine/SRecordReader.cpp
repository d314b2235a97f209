// Loading an S-record file into the image buffer.

#include <algorithm>

#include "Abort.h"
#include "Failure.h"
#include "FileOpening.h"
#include "HexDigits.h"
#include "LineDecoder.h"
#include "LineReader.h"
#include "SRecord.h"
#include "StoredRuns.h"

namespace {

// Four reads per megabyte. The block lies in huge pages, so its size costs no
// more fresh pages to touch; 256 KiB still fits the core's cache, where the
// decoder finds the text just read.
constexpr std::size_t kReadBlockSize = 256 * 1024;

// No larger than the file: a small file needs no large block. A length of 0
// may be a pipe or device, whose length says nothing.
std::size_t ReadBlockSizeFor(TFile& File)
{
    const std::int64_t Length = File.Length();
    if (Length <= 0 || static_cast<std::uint64_t>(Length) >= kReadBlockSize)
        return kReadBlockSize;
    return static_cast<std::size_t>(Length);
}

std::size_t BufferLength(std::int32_t Count) noexcept
{
    return static_cast<std::size_t>(std::max(Count, 0));
}

bool IsRecordLine(std::string_view Line) noexcept
{
    return !Line.empty() && (Line[0] == 'S' || Line[0] == 's');
}

// Whether Line lacks digit pairs that its count announces: type, count, then
// count pairs. A line without a count lacks them all.
bool IsShorterThanItsCount(std::string_view Line) noexcept
{
    if (Line.size() < 4)
        return true;
    const unsigned Count = HexDigits::PairValue(Line[2], Line[3]);
    return Count <= 0xFF && Line.size() < 4 + 2 * std::size_t{Count};
}

// SwapWords on the loaded extent, but a last word that would cross the end of
// the buffer reverses only its bytes inside the buffer.
void SwapLoadedWords(std::uint8_t* Buffer, std::int32_t Extent, std::int32_t BufferSize) noexcept
{
    if (TSRecord::RoundUpTo4(static_cast<std::uint32_t>(Extent)) <=
        static_cast<std::uint32_t>(BufferSize)) {
        TSRecord::SwapWords(Buffer, Extent);
        return;
    }
    const std::int32_t WholeWords = Extent & ~3;
    TSRecord::SwapWords(Buffer, WholeWords);
    std::reverse(Buffer + WholeWords, Buffer + BufferSize);
}

// Keeps the current line number for the length of a load, 0 afterwards.
class TLineCounter {
public:
    explicit TLineCounter(std::int32_t& Line) noexcept : FLine(Line) { FLine = 0; }
    ~TLineCounter() { FLine = 0; }
    TLineCounter(const TLineCounter&) = delete;
    TLineCounter& operator=(const TLineCounter&) = delete;
    void Advance() noexcept { ++FLine; }

private:
    std::int32_t& FLine;
};

}  // namespace

std::int32_t TSRecord::ReadSREFile(const std::string& FileName, std::uint8_t* Buffer,
                                   std::int32_t Count, bool Swap)
{
    TStoredRuns Stored(Buffer, BufferLength(Count), FUnstoredFill);
    TFile File;
    OpenOrAbort(File, FileName, TFileMode::ReadOnly);
    TLineReader Lines(File, ReadBlockSizeFor(File));
    const std::int32_t Extent = LoadLines(FileName, Lines, Stored, Buffer, Count, Swap, true);
    File.Close();
    return Extent;
}

std::int32_t TSRecord::ReadSREText(std::string_view Text, std::uint8_t* Buffer, std::int32_t Count, bool Swap)
{
    TStoredRuns Stored(Buffer, BufferLength(Count), FUnstoredFill);
    TLineReader Lines(Text);
    return LoadLines({}, Lines, Stored, Buffer, Count, Swap, true);
}

std::int32_t TSRecord::ReferenceReadSREText(std::string_view Text, std::uint8_t* Buffer, std::int32_t Count,
                                            bool Swap)
{
    TStoredRuns Stored(Buffer, BufferLength(Count), FUnstoredFill);
    TLineReader Lines(Text);
    return LoadLines({}, Lines, Stored, Buffer, Count, Swap, false);
}

// A failure raised while a line is decoded says which file and line it is about.
std::int32_t TSRecord::LoadLines(const std::string& FileName, TLineReader& Lines, TStoredRuns& Stored,
                                 std::uint8_t* Buffer, std::int32_t Count, bool Swap, bool TakeWholeLines)
{
    TLineCounter LineNumber(FCurrentLine);
    FLoadedDataEnd = 0;
    TLineDecoder Decoder(*this, Buffer, Count, Stored);
    const auto Accepted = [&](std::string_view Line) {
        if (OnRecordLoaded)
            OnRecordLoaded(this, Decoder.RecordOf(Line));
        if (OnProgress)
            OnProgress(this, Decoder.Extent());
    };

    std::string_view Line;
    try {
        for (;;) {
            if (TakeWholeLines) {
                // Straight from the block while the lines are plain data records;
                // the first other line goes the long way below.
                const std::string_view Text = Lines.Unread();
                std::size_t Taken = 0;
                while (const std::size_t Length = Decoder.TakeWholeLine(Text.substr(Taken))) {
                    LineNumber.Advance();
                    Accepted(Text.substr(Taken, Length));
                    Taken += Length;
                }
                Lines.Skip(Taken);
            }
            if (!Lines.Next(Line))
                break;
            LineNumber.Advance();
            if (!IsRecordLine(Line))
                continue;
            if (!Decoder.Decode(Line))
                RaiseByEvent(OnCheckSumError,
                             IsShorterThanItsCount(Line) ? "the line is shorter than its count says" : "");
            Accepted(Line);
        }
    } catch (EFailure& Failure) {
        Failure.Locate(FileName, FCurrentLine);
        throw;
    }
    // The swap takes in bytes behind the extent, which must hold the fill.
    Stored.FillTheRest();
    FLoadedDataEnd = Decoder.DataEnd();
    if (Swap)
        SwapLoadedWords(Buffer, Decoder.Extent(), Count);
    return Decoder.Extent();
}

void TSRecord::RaiseByEvent(const TNotifyEvent& Event, const std::string& Reason)
{
    try {
        if (Event)
            Event(this);
    } catch (EFailure& Failure) {
        Failure.Locate({}, 0, Reason);
        throw;
    }
    Abort();
}
