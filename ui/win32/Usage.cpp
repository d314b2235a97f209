#include "Usage.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "TarnwickVersion.h"

namespace {

bool AsksFor(const std::vector<std::string>& Arguments, std::initializer_list<std::string_view> Options)
{
    return std::any_of(Arguments.begin(), Arguments.end(), [&](const std::string& Argument) {
        return std::find(Options.begin(), Options.end(), Argument) != Options.end();
    });
}

}  // namespace

std::optional<std::string> HelpOrVersionText(const std::vector<std::string>& Arguments)
{
    if (AsksFor(Arguments, {"--version", "-V"})) {
        std::string Version = "tarnwick ";
        Version += TarnwickVersion;
        return Version;
    }
    if (AsksFor(Arguments, {"--help", "-h", "/?"}))
        return "Usage: tarnwick.exe [INPUT [OUTPUT]]\n"
               "\n"
               "Converts mobile-phone firmware images between Motorola S-record text (.sre) and "
               "flat binary (.bin) in a window. INPUT is taken as the input file, whose size sets "
               "the direction; OUTPUT as the output file.\n"
               "\n"
               "Options:\n"
               "--help, -h, /?\tShow this help.\n"
               "--version, -V\tShow the version.\n"
               "\n"
               "The command-line converter is tarnwick-cli.exe.";
    return std::nullopt;
}
