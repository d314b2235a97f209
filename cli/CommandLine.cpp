#include "CommandLine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

const std::string_view UsageText =
    "Usage:\n"
    "  tarnwick-cli sre2bin INPUT OUTPUT [--kind KIND] [--verify]\n"
    "  tarnwick-cli bin2sre INPUT OUTPUT [--kind KIND] [--ignore-format] [--verify]\n"
    "  tarnwick-cli detect FILE\n"
    "  tarnwick-cli info FILE... [--kind KIND] [--json]\n"
    "  tarnwick-cli verify FILE [--kind KIND]\n"
    "  tarnwick-cli diff FILE_A FILE_B [--kind KIND] [--json]\n"
    "  tarnwick-cli --help | --version\n"
    "\n"
    "Converts mobile-phone firmware images between Motorola S-record text (.sre)\n"
    "and flat binary (.bin), and checks them before flashing: info describes\n"
    "files (kind, records, layout, SHA-256 of the image), verify says whether a\n"
    "file is an intact firmware image, diff lists where two images differ.\n"
    "\n"
    "Options:\n"
    "  --kind KIND       auto (default: recognise INPUT by its size), unknown, j5,\n"
    "                    j6, j7, z5, z7 or full\n"
    "  --ignore-format   write the whole image as one run of records\n"
    "  --verbose         report a successful conversion on standard output\n"
    "  --quiet           show no progress bar\n"
    "  --verify          sre2bin, bin2sre: read the output back and compare it\n"
    "  --json            info, diff: one JSON object per file or comparison\n"
    "\n"
    "Exit status: 0 success, 1 conversion failed or refused, 2 usage error;\n"
    "diff: 0 images equal, 1 images differ, 2 trouble.\n";

namespace {

constexpr std::array<std::string_view, FirmwareKindCount> KindKeywords{
    "unknown", "j5", "j6", "j7", "z5", "z7", "full"};

std::string Lowercase(std::string_view Text)
{
    std::string Result(Text);
    std::transform(Result.begin(), Result.end(), Result.begin(), [](unsigned char Character) {
        return static_cast<char>(std::tolower(Character));
    });
    return Result;
}

// Empty for "auto".
std::optional<TFirmwareKind> ParseKind(std::string_view Text)
{
    const std::string Keyword = Lowercase(Text);
    if (Keyword == "auto")
        return std::nullopt;
    for (std::size_t Kind = 0; Kind < KindKeywords.size(); ++Kind)
        if (Keyword == KindKeywords[Kind])
            return static_cast<TFirmwareKind>(Kind);
    throw EUsageError("unknown kind '" + std::string(Text) + "'");
}

std::optional<TCliCommand> ParseCommand(std::string_view Word)
{
    if (Word == "sre2bin")
        return TCliCommand::SreToBin;
    if (Word == "bin2sre")
        return TCliCommand::BinToSre;
    if (Word == "detect")
        return TCliCommand::Detect;
    if (Word == "info")
        return TCliCommand::Info;
    if (Word == "verify")
        return TCliCommand::Verify;
    if (Word == "diff")
        return TCliCommand::Diff;
    return std::nullopt;
}

TCliOptions OptionsFor(TCliCommand Command)
{
    TCliOptions Options;
    Options.Command = Command;
    return Options;
}

class TParser {
public:
    explicit TParser(std::span<const std::string_view> Arguments) : FArguments(Arguments) {}

    TCliOptions Parse()
    {
        if (FArguments.empty())
            throw EUsageError("missing command");
        if (AsksForHelp())
            return OptionsFor(TCliCommand::Help);
        if (FArguments.size() == 1 && FArguments[0] == "--version")
            return OptionsFor(TCliCommand::Version);

        ReadArguments();
        ReadCommand();
        CheckPositionals();
        CheckOptionsFitCommand();
        return FOptions;
    }

private:
    // --help wins wherever it stands among the options.
    bool AsksForHelp() const
    {
        for (const std::string_view Argument : FArguments) {
            if (Argument == "--")
                return false;
            if (Argument == "--help")
                return true;
        }
        return false;
    }

    // Options may stand anywhere; "--" ends them.
    void ReadArguments()
    {
        bool OptionsEnded = false;
        for (FNext = 0; FNext < FArguments.size(); ++FNext) {
            const std::string_view Argument = FArguments[FNext];
            if (OptionsEnded || !Argument.starts_with("--"))
                FPositionals.emplace_back(Argument);
            else if (Argument == "--")
                OptionsEnded = true;
            else
                ReadOption(Argument);
        }
    }

    // The first word that is not an option.
    void ReadCommand()
    {
        if (FPositionals.empty())
            throw EUsageError("missing command");
        const std::optional<TCliCommand> Command = ParseCommand(FPositionals.front());
        if (!Command)
            throw EUsageError("unknown command '" + FPositionals.front() + "'");
        FOptions.Command = *Command;
        FPositionals.erase(FPositionals.begin());
    }

    void ReadOption(std::string_view Argument)
    {
        if (Argument == "--ignore-format")
            FOptions.IgnoreFormat = true;
        else if (Argument == "--verbose")
            FOptions.Verbose = true;
        else if (Argument == "--quiet")
            FOptions.Quiet = true;
        else if (Argument == "--json")
            FOptions.Json = true;
        else if (Argument == "--verify")
            FOptions.VerifyOutput = true;
        else if (Argument == "--version")
            throw EUsageError("--version takes no other arguments");
        else if (Argument == "--kind")
            SetKind(ValueAfter(Argument));
        else if (Argument.starts_with("--kind="))
            SetKind(Argument.substr(Argument.find('=') + 1));
        else
            throw EUsageError("unknown option '" + std::string(Argument) + "'");
    }

    std::string_view ValueAfter(std::string_view Option)
    {
        if (FNext + 1 >= FArguments.size())
            throw EUsageError(std::string(Option) + " needs a value");
        return FArguments[++FNext];
    }

    void SetKind(std::string_view Value)
    {
        FOptions.Kind = ParseKind(Value);
        FKindGiven = true;
    }

    void CheckPositionals()
    {
        if (ReadsFiles(FOptions.Command)) {
            CheckFileNames();
            return;
        }
        const std::size_t Expected = FOptions.Command == TCliCommand::Detect ? 1 : 2;
        if (FPositionals.size() < Expected)
            throw EUsageError(Expected == 1 ? "missing FILE" : "missing INPUT or OUTPUT");
        if (FPositionals.size() > Expected)
            throw EUsageError("unexpected argument '" + FPositionals[Expected] + "'");
        FOptions.InputName = std::move(FPositionals[0]);
        if (Expected == 2)
            FOptions.OutputName = std::move(FPositionals[1]);
    }

    static bool ReadsFiles(TCliCommand Command)
    {
        return Command == TCliCommand::Info || Command == TCliCommand::Verify || Command == TCliCommand::Diff;
    }

    // info takes one file or more, verify one, diff two.
    void CheckFileNames()
    {
        const std::size_t Least = FOptions.Command == TCliCommand::Diff ? 2 : 1;
        const std::size_t Most = FOptions.Command == TCliCommand::Info ? FPositionals.size() : Least;
        if (FPositionals.size() < Least)
            throw EUsageError(Least == 2 ? "missing FILE_A or FILE_B" : "missing FILE");
        if (FPositionals.size() > Most)
            throw EUsageError("unexpected argument '" + FPositionals[Most] + "'");
        FOptions.FileNames = std::move(FPositionals);
    }

    void CheckOptionsFitCommand() const
    {
        const bool Converts = FOptions.Command == TCliCommand::SreToBin || FOptions.Command == TCliCommand::BinToSre;
        if (FOptions.VerifyOutput && !Converts)
            throw EUsageError("--verify applies to sre2bin and bin2sre only");
        if (FOptions.Json && FOptions.Command != TCliCommand::Info && FOptions.Command != TCliCommand::Diff)
            throw EUsageError("--json applies to info and diff only");
        if (FOptions.IgnoreFormat && FOptions.Command != TCliCommand::BinToSre)
            throw EUsageError("--ignore-format applies to bin2sre only");
        if (FKindGiven && FOptions.Command == TCliCommand::Detect)
            throw EUsageError("--kind does not apply to detect");
    }

    std::span<const std::string_view> FArguments;
    std::size_t FNext = 0;
    std::vector<std::string> FPositionals;
    TCliOptions FOptions;
    bool FKindGiven = false;
};

}  // namespace

TCliOptions ParseCommandLine(std::span<const std::string_view> Arguments)
{
    return TParser(Arguments).Parse();
}

std::string_view KindKeyword(TFirmwareKind Kind) noexcept
{
    return Kind < KindKeywords.size() ? KindKeywords[Kind] : KindKeywords[fkUnknown];
}
