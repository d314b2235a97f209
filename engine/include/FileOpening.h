#pragma once
// Opening a file the way every engine operation does: whatever the cause of a
// failure, the user sees "File not found." and the operation aborts silently.
// The cause goes with the message (ErrorBoxCause) for a host that words it.

#include <string>

#include "FileAccess.h"

void OpenOrAbort(TFile& File, const std::string& FileName, TFileMode Mode);
