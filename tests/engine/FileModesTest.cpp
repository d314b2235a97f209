// The mode in which each operation opens its file, asked of the system while
// the engine holds the file: inputs are only read, so that read-only firmware
// (a CD, another user's file) is taken as any other; outputs are only
// written, so that a pipe as output has no reader but the one at its other end.

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "FileAccess.h"
#include "SRecord.h"

namespace {

// What the system can tell of Access: Windows sees writing and appending alike.
THeldAccess Comparable(THeldAccess Access)
{
#ifdef _WIN32
    if (Access == THeldAccess::Write || Access == THeldAccess::Append)
        return THeldAccess::WriteOnly;
#endif
    return Access;
}

TEST(FileModes, EveryOperationOpensItsFileInItsMode)
{
    TTempDirectory Folder;
    const std::string FileName = Folder / "file";
    TSRecord Record;
    TBytes Buffer(64, 0xFF);
    const struct {
        const char* Operation;
        std::function<void()> Action;
        THeldAccess Access;
    } Cases[] = {
        {"ReadSREFile", [&] { Record.ReadSREFile(FileName, Buffer.data(), 64, true); }, THeldAccess::Read},
        {"FileSizeOf", [&] { Record.FileSizeOf(FileName); }, THeldAccess::Read},
        {"ReadBinFile", [&] { Record.ReadBinFile(FileName, Buffer.data(), 64); }, THeldAccess::Read},
        {"WriteBinFile", [&] { Record.WriteBinFile(FileName, Buffer.data(), 64); }, THeldAccess::Write},
        {"WriteHeaderRecord", [&] { Record.WriteHeaderRecord(FileName); }, THeldAccess::Write},
        {"WriteDataRecords", [&] { Record.WriteDataRecords(FileName, Buffer.data(), 0, 64, true); },
         THeldAccess::Append},
        {"WriteEndRecord32", [&] { Record.WriteEndRecord32(FileName); }, THeldAccess::Append},
        {"WriteEndRecord24", [&] { Record.WriteEndRecord24(FileName); }, THeldAccess::Append},
    };
    for (const auto& Case : Cases) {
        WriteWholeFile(FileName, "S3090000000001020304EC\r\n");
        std::vector<THeldAccess> AccessAtClose;
        const TFileFaultScope Watch([&](TFileOp Op, const std::string& Name, std::int64_t) {
            if (Op == TFileOp::Close)
                AccessAtClose.push_back(HeldAccessOf(Name));
            return 0;
        });
        Case.Action();
        EXPECT_EQ(AccessAtClose, std::vector<THeldAccess>{Comparable(Case.Access)}) << Case.Operation;
    }
}

}  // namespace
