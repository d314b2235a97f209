#include "StandardStreams.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The descriptor FileName stands for, whatever the mode; -1 for none.
int StandardDescriptorOf(const std::string& FileName) noexcept
{
    if (FileName == StandardInputName())
        return STDIN_FILENO;
    if (FileName == StandardOutputName())
        return STDOUT_FILENO;
    return -1;
}

}  // namespace

// The names the system gives these streams anyway; opening them through the
// descriptors also works where /dev/stdin is missing or stdin is a socket.
const std::string& StandardInputName()
{
    static const std::string Name = "/dev/stdin";
    return Name;
}

const std::string& StandardOutputName()
{
    static const std::string Name = "/dev/stdout";
    return Name;
}

bool IsStream(const std::string& FileName) noexcept
{
    struct stat Status {};
    const int Descriptor = StandardDescriptorOf(FileName);
    const int Found = Descriptor >= 0 ? ::fstat(Descriptor, &Status) : ::stat(FileName.c_str(), &Status);
    return Found == 0 && !S_ISREG(Status.st_mode) && !S_ISDIR(Status.st_mode);
}
