#pragma once
// What the tests of tarnwick-cli through its binary share: a private folder
// to run it in, files read and written there by UTF-8 names, and a J5 image.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "FirmwareCatalogue.h"
#include "TestFiles.h"

// Names in UTF-8 whatever the system's own encoding of paths.
inline std::string ReadWholeFile(const std::filesystem::path& FileName)
{
    return ReadWholeFile(Utf8FromPath(FileName));
}

inline void WriteWholeFile(const std::filesystem::path& FileName, const std::string& Contents)
{
    WriteWholeFile(Utf8FromPath(FileName), Contents);
}

// A J5 image of pseudo-random bytes, the same in every run.
inline std::string J5Image()
{
    std::mt19937 Generator(5);
    std::string Image(static_cast<std::size_t>(BINSizes[fkJ5]), '\0');
    for (char& Byte : Image)
        Byte = static_cast<char>(Generator() & 0xFF);
    return Image;
}

class TCliFolderTest : public ::testing::Test {
protected:
    std::filesystem::path Path(const std::string& Name) const { return FFolder.Path() / PathFromUtf8(Name); }

    // Runs tarnwick-cli in the test's folder; a run that hangs fails the test.
    TCliRun Run(const std::vector<std::string>& Arguments, TCliStreams Streams = {})
    {
        TCliRun Result = RunCliIn(FFolder.Path(), Arguments, Streams);
        EXPECT_FALSE(Result.Hung) << "tarnwick-cli hung";
        return Result;
    }

    TTempDirectory FFolder;
};
