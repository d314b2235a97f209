# nlohmann-json, header-only. A cross-build takes the build machine's copy, but
# only its own folder: the rest of /usr/include belongs to the build machine's C
# library and must stay out of a Windows compile.
if(CMAKE_CROSSCOMPILING)
  set(lent_headers ${CMAKE_BINARY_DIR}/lent-headers)
  file(MAKE_DIRECTORY ${lent_headers})
  file(CREATE_LINK /usr/include/nlohmann ${lent_headers}/nlohmann SYMBOLIC)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${lent_headers})
else()
  find_package(nlohmann_json 3 REQUIRED GLOBAL)
endif()
