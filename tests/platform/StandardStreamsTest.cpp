#include "StandardStreams.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

namespace {

// A stream is what has no length to go by; a name that cannot be opened is
// none, so that opening it reports the failure.
TEST(StandardStreamsTest, TellsStreamsFromFiles)
{
    const TTempDirectory Dir;
    WriteWholeFile(Dir / "file", "data");
    ASSERT_EQ(::mkfifo((Dir / "fifo").c_str(), 0600), 0);
    const struct {
        std::string Name;
        bool Stream;
    } Cases[] = {
        {Dir / "file", false},
        {Dir.Path().string(), false},
        {Dir / "missing", false},
        {Dir / "fifo", true},
        {"/dev/null", true},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(IsStream(Case.Name), Case.Stream) << Case.Name;
}

}  // namespace
