// Any image written as S-records by the engine loads back to the same bytes.
// Input: byte 0 bit 0 picks S3 (set) or S2 records, bits 1..6 the high bits of
// an S2 address; bytes 1..2 the low 16 bits of the address; byte 3 the length
// of the header name, then the name, then 4 bytes of start address; the rest
// is the image. S3 addresses stay word-aligned and below 64 KiB, since the
// loader swaps every word from offset 0 up to the extent.
// With bit 7 of byte 0 set, the image goes through WriteRegions instead, with
// the name's bytes as its boundary table: however wild the table, nothing is
// read outside the image and the file loads cleanly.

#include "Abort.h"
#include "Failure.h"
#include "FirmwareCatalogue.h"
#include "FuzzSupport.h"
#include "SRecord.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string GFileName = ScratchName("roundtrip.sre");
const TScratchFiles GCleanUp({GFileName});

// Reused between runs: every byte that is compared is written by the run itself.
std::uint8_t* ImageBuffer()
{
    static const std::unique_ptr<std::uint8_t[]> Buffer(
        new std::uint8_t[static_cast<std::size_t>(ImageBufferSize)]);
    return Buffer.get();
}

struct TCase {
    bool Regions = false;
    bool S3Mode = false;
    std::int32_t Address = 0;
    std::string Name;
    std::int32_t StartAddress = 0;
    const std::uint8_t* Image = nullptr;
    std::int32_t Count = 0;
};

// Takes the fields of the input in order; missing fields are zero or empty.
TCase Parse(const std::uint8_t* Data, std::size_t Size)
{
    std::size_t Position = 0;
    auto Next = [&]() -> std::uint8_t { return Position < Size ? Data[Position++] : 0; };

    TCase Case;
    const std::uint8_t Options = Next();
    Case.Regions = (Options & 0x80) != 0;
    Case.S3Mode = (Options & 1) != 0;
    const std::uint32_t Low = Next() | static_cast<std::uint32_t>(Next() << 8);
    const std::size_t NameLength = std::min<std::size_t>(Next(), Size - std::min(Position, Size));
    Case.Name.assign(reinterpret_cast<const char*>(Data + Position), NameLength);
    Position += NameLength;
    std::uint32_t Start = 0;
    for (int i = 0; i < 4; ++i)
        Start = (Start << 8) | Next();
    Case.StartAddress = static_cast<std::int32_t>(Start);
    Case.Image = Data + Position;
    // Room behind the image: the S2 checksum byte, or the S3 swap of a last partial word.
    Case.Count = static_cast<std::int32_t>(std::min<std::size_t>(Size - Position, ImageBufferSize - 4));

    const std::uint32_t Highest = static_cast<std::uint32_t>(ImageBufferSize - 4 - Case.Count);
    const std::uint32_t Wanted = Case.S3Mode ? (Low & ~3U) : (((Options >> 1) & 0x3FU) << 16 | Low);
    Case.Address = static_cast<std::int32_t>(std::min(Wanted, Highest & ~3U));
    return Case;
}

std::uint8_t S2CheckSum(std::int32_t Offset, const std::uint8_t* Data, std::int32_t Length)
{
    const std::uint32_t Address = static_cast<std::uint32_t>(Offset) + 0x410000;
    unsigned Sum = static_cast<unsigned>(Length) + 4 + (Address >> 16) + ((Address >> 8) & 0xFF) + (Address & 0xFF);
    for (std::int32_t i = 0; i < Length; ++i)
        Sum += Data[i];
    return static_cast<std::uint8_t>(~Sum);
}

TSRecord CleanReader()
{
    TSRecord Reader;
    Reader.OnCheckSumError = [](TSRecord*) { FuzzFail("checksum error in the engine's own output"); };
    Reader.OnOutOfMemory = [](TSRecord*) { FuzzFail("a record of the engine's own output outside the buffer"); };
    return Reader;
}

void WriteAndLoadRegions(const TCase& Case)
{
    std::vector<std::int32_t> Boundaries(Case.Name.size() / 4);
    for (std::size_t Index = 0; Index < Boundaries.size(); ++Index)
        std::memcpy(&Boundaries[Index], Case.Name.data() + 4 * Index, 4);
    // An exactly sized copy: a read past its end is a finding.
    const std::unique_ptr<std::uint8_t[]> Image(new std::uint8_t[static_cast<std::size_t>(Case.Count)]);
    std::copy_n(Case.Image, Case.Count, Image.get());

    TSRecord Writer;
    Writer.OnProgress = [&](TSRecord*, std::int32_t iValue) { FUZZ_CHECK(iValue > 0 && iValue <= Case.Count); };
    Writer.WriteHeaderRecord(GFileName);
    Writer.WriteRegions(GFileName, Image.get(), Case.Count, Boundaries, Case.S3Mode);
    Writer.WriteEndRecord32(GFileName);
    FUZZ_CHECK(std::equal(Image.get(), Image.get() + Case.Count, Case.Image));

    TSRecord Reader = CleanReader();
    const std::int32_t Extent = Reader.ReadSREFile(GFileName, ImageBuffer(), ImageBufferSize, false);
    if (Case.S3Mode)
        FUZZ_CHECK(Extent >= 0 && Extent <= Case.Count);
}

void WriteAndLoad(const std::uint8_t* Data, std::size_t Size)
{
    const TCase Case = Parse(Data, Size);
    if (Case.Regions) {
        WriteAndLoadRegions(Case);
        return;
    }
    const int RecordSize = Case.S3Mode ? 32 : 16;
    const std::int32_t End = Case.Address + Case.Count;

    TSRecord Writer;
    Writer.SetSRecordName(Case.Name);
    Writer.SetStartAddress(Case.StartAddress);
    std::int32_t Reached = Case.Address;
    int Records = 0;
    Writer.OnProgress = [&](TSRecord* Sender, std::int32_t iValue) {
        FUZZ_CHECK(Sender == &Writer);
        FUZZ_CHECK(iValue > Reached && iValue <= End && iValue - Reached <= RecordSize);
        Reached = iValue;
        ++Records;
    };
    Writer.WriteHeaderRecord(GFileName);
    Writer.WriteDataRecords(GFileName, Case.Image, Case.Address, Case.Count, Case.S3Mode);
    if (Case.S3Mode)
        Writer.WriteEndRecord32(GFileName);
    else
        Writer.WriteEndRecord24(GFileName);
    FUZZ_CHECK(Reached == End);
    FUZZ_CHECK(Records == (Case.Count + RecordSize - 1) / RecordSize);

    std::uint8_t* Buffer = ImageBuffer();
    // The swap of a last partial S3 word takes in the bytes behind the range.
    std::memset(Buffer + End, 0xFF, 4);
    TSRecord Reader = CleanReader();
    const std::int32_t Extent = Reader.ReadSREFile(GFileName, Buffer, ImageBufferSize, Case.S3Mode);

    const std::string ExpectedName = Case.Name.empty() ? std::string(1, '\0') : Case.Name.substr(0, 252);
    FUZZ_CHECK(Reader.SRecordName() == ExpectedName);
    if (Case.S3Mode) {
        FUZZ_CHECK(Reader.StartAddress() == Case.StartAddress);
        FUZZ_CHECK(Extent == (Case.Count == 0 ? 0 : End));
        // Whole words come back as written. The trailing 1 to 3 bytes were written
        // reversed among themselves, so the loader's swap of their word puts them,
        // in order, at its end, behind the 0xFF of the bytes past the range.
        const std::int32_t Whole = Case.Count & ~3;
        FUZZ_CHECK(std::memcmp(Buffer + Case.Address, Case.Image, static_cast<std::size_t>(Whole)) == 0);
        const std::int32_t Tail = Case.Count - Whole;
        if (Tail > 0) {
            const std::uint8_t* Word = Buffer + Case.Address + Whole;
            for (std::int32_t i = 0; i < 4 - Tail; ++i)
                FUZZ_CHECK(Word[i] == 0xFF);
            FUZZ_CHECK(std::memcmp(Word + 4 - Tail, Case.Image + Whole, static_cast<std::size_t>(Tail)) == 0);
        }
    } else {
        FUZZ_CHECK(Reader.StartAddress() == (Case.StartAddress & 0xFFFFFF));
        FUZZ_CHECK(Extent == Case.Count + Records);
        FUZZ_CHECK(std::memcmp(Buffer + Case.Address, Case.Image, static_cast<std::size_t>(Case.Count)) == 0);
        // The loader also stores each record's checksum behind its data; the last one stays.
        if (Case.Count > 0) {
            const std::int32_t LastLength = Case.Count - (Records - 1) * 16;
            const std::int32_t LastOffset = End - LastLength;
            FUZZ_CHECK(Buffer[End] == S2CheckSum(LastOffset, Case.Image + (LastOffset - Case.Address), LastLength));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size == 0)
        return 0;
    // Nothing here may fail: any failure is a finding.
    try {
        WriteAndLoad(Data, Size);
    } catch (const EFailure& Raised) {
        FuzzFail((std::string("unexpected message: ") + Raised.what()).c_str());
    }
    CheckNoDescriptorLeak();
    return 0;
}
