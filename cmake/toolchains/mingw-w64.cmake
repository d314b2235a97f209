# Cross-builds for Windows with MinGW-w64 (the posix threads variant, which
# std::thread needs) and runs what it builds under Wine. Included by the
# toolchain file of each architecture, which sets CMAKE_SYSTEM_PROCESSOR and
# TARNWICK_MINGW_PREFIX.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${TARNWICK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARNWICK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TARNWICK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TARNWICK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every executable is self-contained: no libstdc++, libgcc or winpthread DLL
# has to lie beside it, under Wine or on a user's machine. No link time in
# the header either, so that two builds of the same sources are the same.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

# ctest runs the test programs under Wine, in a prefix of the build's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../scripts/wine-run)

# pkg-config, should a library be looked up, answers for the MinGW-w64
# libraries, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${TARNWICK_MINGW_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
