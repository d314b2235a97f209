#pragma once
// The command line of tarnwick-cli, taken apart into what is to be done.

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "FirmwareCatalogue.h"
#include "ImageInspection.h"

enum class TCliCommand : std::uint8_t { Help, Version, Detect, SreToBin, BinToSre, Info, Verify, Diff };

struct TCliOptions {
    TCliCommand Command = TCliCommand::Help;
    std::string InputName;                 // the one FILE of detect; "-" is standard input
    std::string OutputName;                // "-" is standard output
    std::optional<TFirmwareKind> Kind;     // empty: detect the input's kind
    bool IgnoreFormat = false;
    bool Verbose = false;
    bool Quiet = false;
    std::vector<std::string> FileNames;  // the files that info, verify and diff read; "-" is standard input
    std::optional<TFileForm> Form;       // info, verify, diff: empty to tell each file's form by its content
    bool Json = false;                   // info and diff: one JSON object per result
    bool Brief = false;                  // diff: only whether the images differ (also -q)
    bool VerifyOutput = false;           // sre2bin and bin2sre: read the output back
};

// A command line that does not fit the usage; what() says what is wrong.
class EUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Arguments without the program name. Throws EUsageError.
TCliOptions ParseCommandLine(std::span<const std::string_view> Arguments);

// The keyword that names Kind on the command line ("j5", "full", ...).
std::string_view KindKeyword(TFirmwareKind Kind) noexcept;

// The whole help, for --help.
extern const std::string_view UsageText;
// The usage in short and where to find more, shown after a usage error.
std::string ShortUsage();
