#include "TemporaryFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include <stdlib.h>
#include <unistd.h>

TTemporaryFile::TTemporaryFile()
{
    std::string Template = (std::filesystem::temp_directory_path() / "tarnwick-XXXXXX").string();
    const int Handle = ::mkstemp(Template.data());
    if (Handle < 0)
        throw std::system_error(errno, std::generic_category(), "cannot create a temporary file");
    ::close(Handle);
    FName = std::move(Template);
}

TTemporaryFile::~TTemporaryFile()
{
    ::unlink(FName.c_str());
}
