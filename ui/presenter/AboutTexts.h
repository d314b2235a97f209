#pragma once
// The About window's texts and the address its link opens, the same in every
// window built on the presenter. The copyright, author and address are the
// project's identity, set when configuring (cmake/Identity.cmake).

#include "TarnwickIdentity.h"

namespace AboutTexts {

inline constexpr const char* Caption = "About Tarnwick";
inline constexpr const char* ProgramName = "Tarnwick";
inline constexpr const char* Version = "Version 2.0 Stable (04.06.2002)";
inline constexpr const char* Copyright = TARNWICK_COPYRIGHT;
inline constexpr const char* Author = TARNWICK_AUTHOR_LINE;
// The label shows the address; the link opens it with a "/" appended.
inline constexpr const char* SiteAddress = TARNWICK_HOMEPAGE;
inline constexpr const char* SiteLink = TARNWICK_HOMEPAGE "/";

}  // namespace AboutTexts
