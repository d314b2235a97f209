#pragma once
// Opening a file the way every engine operation does: whatever the cause of a
// failure, the user sees "File not found." and the operation aborts silently.
// The failure names the file and carries the cause, for a host that words them.

#include <string>

#include "FileAccess.h"

void OpenOrAbort(TFile& File, const std::string& FileName, TFileMode Mode);
