#pragma once
// Opening a file the way every engine operation does: whatever the cause of a
// failure, it raises "File not found.", naming the file and carrying the
// system's cause, for a host that words them.

#include <string>

#include "FileAccess.h"

void OpenOrAbort(TFile& File, const std::string& FileName, TFileMode Mode);
