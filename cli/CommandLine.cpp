#include "CommandLine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

#include "FileOperands.h"

const std::string_view UsageText =
    "Usage:\n"
    "  tarnwick-cli sre2bin INPUT OUTPUT [-k KIND] [--verify]\n"
    "  tarnwick-cli bin2sre INPUT OUTPUT [-k KIND] [--ignore-format] [--verify]\n"
    "  tarnwick-cli detect FILE\n"
    "  tarnwick-cli info FILE... [-k KIND] [--form FORM] [--json]\n"
    "  tarnwick-cli verify FILE [-k KIND] [--form FORM]\n"
    "  tarnwick-cli diff FILE_A FILE_B [-k KIND] [--form FORM] [-q | --json]\n"
    "  tarnwick-cli -h | --help | -V | --version\n"
    "\n"
    "Converts mobile-phone firmware images between Motorola S-record text (.sre)\n"
    "and flat binary (.bin), and checks them before flashing: info describes\n"
    "files (kind, records, layout, SHA-256 of the image), verify says whether a\n"
    "file is an intact firmware image, diff lists where two images differ.\n"
    "INPUT, OUTPUT or FILE '-' is standard input or output; every file is read once.\n"
    "\n"
    "Options:\n"
    "  -k, --kind KIND     auto (default: recognise INPUT by its size), unknown, j5,\n"
    "                      j6, j7, z5, z7 or full; a pipe has no size to\n"
    "                      recognise, so name the kind of what comes through it\n"
    "      --ignore-format\n"
    "                      write the whole image as one run of records; an image of\n"
    "                      no known size is written with --kind unknown\n"
    "  -v, --verbose       report a successful conversion (on standard error when\n"
    "                      OUTPUT is standard output)\n"
    "  -q, --quiet         show no progress bar; diff: the same as --brief\n"
    "      --verify        sre2bin, bin2sre: read the output back and compare it\n"
    "      --form FORM     info, verify, diff: read each FILE as sre (S-record\n"
    "                      text) or bin (binary image), not by what it holds\n"
    "      --brief         diff: say only whether the images differ\n"
    "      --json          info, diff: one JSON object per file or comparison\n"
    "  -h, --help          show this help\n"
    "  -V, --version       show the version\n"
    "\n"
    "Messages go to standard error as 'tarnwick-cli: FILE: text', and as\n"
    "'tarnwick-cli: FILE:LINE: text' for a fault in a line of S-record text.\n"
    "\n"
    "Exit status: 0 success, 1 conversion failed or refused, 2 usage error (also\n"
    "a pipe as a file to read without --kind); diff: 0 images equal, 1 images\n"
    "differ, 2 trouble (a file that cannot be read, an output that cannot be\n"
    "written).\n";

namespace {

// What each command word takes. A new command is a new row here and a case in
// the dispatcher.
struct TCommandSyntax {
    std::string_view Word;
    TCliCommand Command;
    std::size_t LeastOperands;
    std::size_t MostOperands;       // Unlimited for info's FILE...
    bool Converts;                  // INPUT OUTPUT; otherwise FILEs that are only read
    bool TakesKind;
    bool TakesIgnoreFormat;
    bool TakesJson;
    bool TakesForm;
    bool TakesBrief;
};

constexpr std::size_t Unlimited = static_cast<std::size_t>(-1);

constexpr std::array<TCommandSyntax, 6> CommandSyntaxes{{
    {"sre2bin", TCliCommand::SreToBin, 2, 2, true, true, false, false, false, false},
    {"bin2sre", TCliCommand::BinToSre, 2, 2, true, true, true, false, false, false},
    {"detect", TCliCommand::Detect, 1, 1, false, false, false, false, false, false},
    {"info", TCliCommand::Info, 1, Unlimited, false, true, false, true, true, false},
    {"verify", TCliCommand::Verify, 1, 1, false, true, false, false, true, false},
    {"diff", TCliCommand::Diff, 2, 2, false, true, false, true, true, true},
}};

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

TFileForm ParseForm(std::string_view Text)
{
    const std::string Keyword = Lowercase(Text);
    if (Keyword == "sre")
        return TFileForm::SRecord;
    if (Keyword == "bin")
        return TFileForm::Binary;
    throw EUsageError("unknown form '" + std::string(Text) + "' (sre or bin)");
}

const TCommandSyntax* FindCommand(std::string_view Word)
{
    const auto Found = std::find_if(CommandSyntaxes.begin(), CommandSyntaxes.end(),
                                    [Word](const TCommandSyntax& Syntax) { return Syntax.Word == Word; });
    return Found == CommandSyntaxes.end() ? nullptr : &*Found;
}

// "-q", "-qv", "-kj5": single letters after one dash; "-" alone is a name.
bool IsShortOptions(std::string_view Argument)
{
    return Argument.size() > 1 && Argument[0] == '-' && Argument[1] != '-';
}

// The letters that stand alone after one dash; k takes the rest as its value.
constexpr std::string_view ShortOptionLetters = "vqhVk";

// --help, or an h among short options before a k takes the rest as its value.
// The word is taken whole: an h beside a letter that is no option (a file
// named "-dash.bin") is no request for help but an unknown option.
bool IsHelpOption(std::string_view Argument)
{
    if (Argument == "--help")
        return true;
    if (!IsShortOptions(Argument))
        return false;
    const std::string_view Letters = Argument.substr(1, Argument.find('k') - 1);
    return Letters.find_first_not_of(ShortOptionLetters) == std::string_view::npos &&
           Letters.find('h') != std::string_view::npos;
}

bool IsVersionOption(std::string_view Argument)
{
    return Argument == "--version" || Argument == "-V";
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
        if (FArguments.size() == 1 && IsVersionOption(FArguments[0]))
            return OptionsFor(TCliCommand::Version);

        ReadArguments();
        ReadCommand();
        CheckPositionals();
        // diff's -q is --brief, as in GNU diff.
        if (FSyntax->TakesBrief && FOptions.Quiet)
            FOptions.Brief = true;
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
            if (IsHelpOption(Argument))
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
            if (OptionsEnded)
                FPositionals.emplace_back(Argument);
            else if (Argument == "--")
                OptionsEnded = true;
            else if (Argument.starts_with("--"))
                ReadLongOption(Argument);
            else if (IsShortOptions(Argument))
                ReadShortOptions(Argument);
            else
                FPositionals.emplace_back(Argument);
        }
    }

    // The first word that is not an option.
    void ReadCommand()
    {
        if (FPositionals.empty())
            throw EUsageError("missing command");
        FSyntax = FindCommand(FPositionals.front());
        if (FSyntax == nullptr)
            throw EUsageError("unknown command '" + FPositionals.front() + "'");
        FOptions.Command = FSyntax->Command;
        FPositionals.erase(FPositionals.begin());
    }

    void ReadLongOption(std::string_view Argument)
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
        else if (Argument == "--brief")
            FOptions.Brief = true;
        else if (Argument == "--form")
            FOptions.Form = ParseForm(ValueAfter(Argument));
        else if (Argument.starts_with("--form="))
            FOptions.Form = ParseForm(Argument.substr(Argument.find('=') + 1));
        else if (Argument == "--version")
            throw EUsageError("--version takes no other arguments");
        else if (Argument == "--kind")
            SetKind(ValueAfter(Argument));
        else if (Argument.starts_with("--kind="))
            SetKind(Argument.substr(Argument.find('=') + 1));
        else
            throw EUsageError("unknown option '" + std::string(Argument) + "'");
    }

    // Letters may be bundled ("-qv"); -k takes the rest of the word or the next one.
    void ReadShortOptions(std::string_view Argument)
    {
        for (std::size_t Index = 1; Index < Argument.size(); ++Index) {
            switch (Argument[Index]) {
            case 'v': FOptions.Verbose = true; break;
            case 'q': FOptions.Quiet = true; break;
            case 'h': break;  // help was asked for, unless a letter further on is no option
            case 'V': throw EUsageError("-V takes no other arguments");
            case 'k':
                SetKind(Index + 1 < Argument.size() ? Argument.substr(Index + 1) : ValueAfter("-k"));
                return;
            default:
                throw EUsageError("unknown option '-" + std::string(1, Argument[Index]) + "'");
            }
        }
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
        if (FPositionals.size() < FSyntax->LeastOperands)
            throw EUsageError(MissingOperands());
        if (FPositionals.size() > FSyntax->MostOperands)
            throw EUsageError("unexpected argument '" + FPositionals[FSyntax->MostOperands] + "'");
        if (FSyntax->Converts) {
            FOptions.InputName = std::move(FPositionals[0]);
            FOptions.OutputName = std::move(FPositionals[1]);
        } else if (FSyntax->Command == TCliCommand::Detect) {
            FOptions.InputName = std::move(FPositionals[0]);
        } else {
            // Standard input goes by only once.
            if (std::count(FPositionals.begin(), FPositionals.end(), StandardStreamWord) > 1)
                throw EUsageError("'-' (standard input) can be read only once");
            FOptions.FileNames = std::move(FPositionals);
        }
    }

    const char* MissingOperands() const
    {
        if (FSyntax->Converts)
            return "missing INPUT or OUTPUT";
        return FSyntax->LeastOperands == 2 ? "missing FILE_A or FILE_B" : "missing FILE";
    }

    void CheckOptionsFitCommand() const
    {
        const std::string Command(FSyntax->Word);
        if (FOptions.IgnoreFormat && !FSyntax->TakesIgnoreFormat)
            throw EUsageError("--ignore-format does not apply to " + Command);
        if (FKindGiven && !FSyntax->TakesKind)
            throw EUsageError("--kind does not apply to " + Command);
        if (FOptions.VerifyOutput && !FSyntax->Converts)
            throw EUsageError("--verify does not apply to " + Command);
        if (FOptions.Json && !FSyntax->TakesJson)
            throw EUsageError("--json does not apply to " + Command);
        if (FOptions.Form && !FSyntax->TakesForm)
            throw EUsageError("--form does not apply to " + Command);
        if (FOptions.Brief && !FSyntax->TakesBrief)
            throw EUsageError("--brief does not apply to " + Command);
        if (FOptions.Brief && FOptions.Json)
            throw EUsageError("--brief and --json do not go together");
    }

    std::span<const std::string_view> FArguments;
    std::size_t FNext = 0;
    std::vector<std::string> FPositionals;
    const TCommandSyntax* FSyntax = nullptr;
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

std::string ShortUsage()
{
    std::string Usage = "Usage: tarnwick-cli {";
    for (const TCommandSyntax& Syntax : CommandSyntaxes) {
        Usage += Syntax.Word;
        Usage += &Syntax == &CommandSyntaxes.back() ? "}" : "|";
    }
    Usage += " [OPTION]... FILE...\n"
             "Try 'tarnwick-cli --help' for more information.\n";
    return Usage;
}
