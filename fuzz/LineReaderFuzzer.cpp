// Lines of any text through blocks of any size: the block boundaries, which a
// whole S-record file meets only every 256 KiB, fall anywhere here. The lines
// must be those of a plain split at LF, with one CR before the LF removed and
// every line cut to the kept length, and so must the lines of the same text
// read from memory. The first byte chooses the block size.

#include "FileAccess.h"
#include "FuzzSupport.h"
#include "LineReader.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string GInputName = ScratchName("lines.txt");
const TScratchFiles GCleanUp({GInputName});

std::vector<std::string_view> SplitLines(std::string_view Text)
{
    std::vector<std::string_view> Lines;
    std::size_t From = 0;
    while (From < Text.size()) {
        const std::size_t LineFeed = Text.find('\n', From);
        std::string_view Line = Text.substr(From, LineFeed == std::string_view::npos ? std::string_view::npos
                                                                                       : LineFeed - From);
        if (LineFeed != std::string_view::npos && !Line.empty() && Line.back() == '\r')
            Line.remove_suffix(1);
        Lines.push_back(Line.substr(0, TLineReader::kKeptLineLength));
        From = LineFeed == std::string_view::npos ? Text.size() : LineFeed + 1;
    }
    return Lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size == 0)
        return 0;
    // Tiny blocks (one read per character or two, so kept few), small ones,
    // and blocks around the kept line length.
    const unsigned Choice = Data[0];
    const std::size_t BlockSize = Choice < 16    ? 1u + Choice
                                  : Choice < 200 ? 17u + 4u * (Choice - 16u)
                                                 : 1000u + 2u * (Choice - 200u);
    // At most 256 reads per run: tiny blocks get short texts.
    const std::size_t Length = std::min(Size - 1, 256 * BlockSize);
    const std::string_view Text(reinterpret_cast<const char*>(Data + 1), Length);
    WriteScratchFile(GInputName, Data + 1, Length);
    const std::vector<std::string_view> Expected = SplitLines(Text);

    const auto CheckLines = [&Expected](TLineReader& Reader) {
        std::size_t Index = 0;
        for (std::string_view Line; Reader.Next(Line); ++Index) {
            FUZZ_CHECK(Index < Expected.size());
            FUZZ_CHECK(Line == Expected[Index]);
        }
        FUZZ_CHECK(Index == Expected.size());
    };
    TFile File;
    FUZZ_CHECK(File.Open(GInputName, TFileMode::ReadOnly));
    TLineReader FromFile(File, BlockSize);
    CheckLines(FromFile);
    File.Close();
    TLineReader FromMemory(Text);
    CheckLines(FromMemory);
    return 0;
}
