# What every Windows target is compiled with: Unicode (W) functions, no
# min/max macros from windows.h, and the interface of Windows 7 SP1, the
# oldest Windows the programs run on, so that a function added later is not
# even declared; the window looks such functions up at run time. The
# manifests name the architecture the programs are built for.
if(WIN32)
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                          _WIN32_WINNT=0x0601 WINVER=0x0601)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(TARNWICK_MANIFEST_ARCHITECTURE amd64)
  else()
    set(TARNWICK_MANIFEST_ARCHITECTURE x86)
  endif()
endif()
