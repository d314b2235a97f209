// The mode in which each operation opens its file. The fault hook cannot tell
// modes apart, so the descriptor's flags are read while the engine holds it:
// a read-only file must be refused by FileSizeOf and ReadBinFile (read and
// write), yet load as S-record text (read only); outputs are only written, so
// that a pipe as output has no reader but the one at its other end.

#include <gtest/gtest.h>

#include <fcntl.h>

#include "EngineTestSupport.h"
#include "FileAccess.h"
#include "SRecord.h"

namespace {

TEST(FileModes, EveryOperationOpensItsFileInItsMode)
{
    TTempDirectory Folder;
    const std::string FileName = Folder / "file";
    TSRecord Record;
    TBytes Buffer(64, 0xFF);
    const struct {
        const char* Operation;
        std::function<void()> Action;
        int Flags;
    } Cases[] = {
        {"ReadSREFile", [&] { Record.ReadSREFile(FileName, Buffer.data(), 64, true); }, O_RDONLY},
        {"FileSizeOf", [&] { Record.FileSizeOf(FileName); }, O_RDWR},
        {"ReadBinFile", [&] { Record.ReadBinFile(FileName, Buffer.data(), 64); }, O_RDWR},
        {"WriteBinFile", [&] { Record.WriteBinFile(FileName, Buffer.data(), 64); }, O_WRONLY},
        {"WriteHeaderRecord", [&] { Record.WriteHeaderRecord(FileName); }, O_WRONLY},
        {"WriteDataRecords", [&] { Record.WriteDataRecords(FileName, Buffer.data(), 0, 64, true); },
         O_WRONLY | O_APPEND},
        {"WriteEndRecord32", [&] { Record.WriteEndRecord32(FileName); }, O_WRONLY | O_APPEND},
        {"WriteEndRecord24", [&] { Record.WriteEndRecord24(FileName); }, O_WRONLY | O_APPEND},
    };
    for (const auto& Case : Cases) {
        WriteWholeFile(FileName, "S3090000000001020304EC\r\n");
        std::vector<int> FlagsAtClose;
        const TFileFaultScope Watch([&](TFileOp Op, const std::string& Name, std::int64_t) {
            if (Op == TFileOp::Close)
                FlagsAtClose.push_back(OpenFlagsOf(Name));
            return 0;
        });
        Case.Action();
        EXPECT_EQ(FlagsAtClose, std::vector<int>{Case.Flags}) << Case.Operation;
    }
}

}  // namespace
