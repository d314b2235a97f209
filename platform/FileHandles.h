#pragma once
// Inside the platform layer: the one system call that the shared part of
// TFile needs, implemented by each system's file access.

#include "FileAccess.h"

// Closes Handle; a failure is not reported (the caller has nothing to save).
void ReleaseFileHandle(TFileHandle Handle) noexcept;
