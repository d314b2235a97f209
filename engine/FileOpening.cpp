#include "FileOpening.h"

#include <cerrno>

#include "Failure.h"

void OpenOrAbort(TFile& File, const std::string& FileName, TFileMode Mode)
{
    if (!File.Open(FileName, Mode))
        Fail({TMessage::FileNotFound, FileName, 0, errno});
}
