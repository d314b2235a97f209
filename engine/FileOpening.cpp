#include "FileOpening.h"

#include <cerrno>

#include "EngineMessages.h"
#include "ErrorBox.h"

void OpenOrAbort(TFile& File, const std::string& FileName, TFileMode Mode)
{
    if (!File.Open(FileName, Mode))
        ErrorAbort(kFileNotFound, errno);
}
