#pragma once
// Why a failure happened, for hosts that say more than the window's message
// box does: the system's reason for a file that could not be opened, read or
// written, the address of a record beyond the image, a line shorter than its
// count says. The window's texts stay as they are; this is said beside them.

#include <string>

#include "SRecord.h"

// The reason behind Text, shown while Record (if any) works and given the
// system's error code Cause (0 for none); empty when there is nothing to add.
std::string FailureReason(const std::string& Text, int Cause, const TSRecord* Record);
