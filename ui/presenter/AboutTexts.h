#pragma once
// The About window's texts and the address its link opens, the same in every
// window built on the presenter.

namespace AboutTexts {

inline constexpr const char* Caption = "About Tarnwick";
inline constexpr const char* ProgramName = "Tarnwick";
inline constexpr const char* Version = "Version 2.0 Stable (04.06.2002)";
inline constexpr const char* Copyright = "Copyright (c) 2002-2026 Tarnwick contributors";
inline constexpr const char* Author = "Written by the Tarnwick developers <dev@example.org>";
// The label shows the address; the link opens it with a "/" appended.
inline constexpr const char* SiteAddress = "http://www.example.org";
inline constexpr const char* SiteLink = "http://www.example.org/";

}  // namespace AboutTexts
