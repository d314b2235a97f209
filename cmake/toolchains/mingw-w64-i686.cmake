# Cross-builds for 32-bit Windows with MinGW-w64; runs what it builds under
# 32-bit Wine (WINEARCH=win32, set by the windows-x86 test preset).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TARNWICK_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
