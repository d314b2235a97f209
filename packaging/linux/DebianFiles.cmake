# debian/ is the Debian source package that dpkg-buildpackage builds. Three of
# its files repeat what is said elsewhere, so they are made here and compared:
#   debian/changelog  the releases of CHANGELOG.md (Changelog.cmake)
#   debian/copyright  LICENSE with the identity's copyright line, in DEP-5 form
#   debian/control    debian-control.in with the identity, summary and description
# A configuration that finds them different stops and names the command that
# writes them again, scripts/debian-files; with TARNWICK_UPDATE_DEBIAN_FILES
# (which that script sets) it writes them into debian/ instead, with the
# identity in debian/identity.cmake for debian/rules.
option(TARNWICK_UPDATE_DEBIAN_FILES "Write debian/changelog, copyright and control instead of checking them" OFF)

set(expected ${CMAKE_CURRENT_BINARY_DIR}/debian)
file(MAKE_DIRECTORY ${expected})
file(WRITE ${expected}/changelog "${TARNWICK_DEBIAN_CHANGELOG}")

string(STRIP "${TARNWICK_LICENCE}" licence)
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
file(WRITE ${expected}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Tarnwick
Upstream-Contact: ${TARNWICK_MAINTAINER}
Source: ${TARNWICK_HOMEPAGE}

Files: *
Copyright: ${TARNWICK_COPYRIGHT_YEARS} ${TARNWICK_COPYRIGHT_HOLDER}
License: Expat
 ${licence}
")

# The extended description: paragraphs indented by one space, a "." between.
string(REGEX REPLACE "\n" "\n " TARNWICK_CONTROL_DESCRIPTION " ${TARNWICK_DESCRIPTION}\n.\n${TARNWICK_DESCRIPTION_CLI}")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/debian-control.in ${expected}/control @ONLY)

set(debian ${PROJECT_SOURCE_DIR}/debian)
if(TARNWICK_UPDATE_DEBIAN_FILES)
  file(COPY ${expected}/changelog ${expected}/copyright ${expected}/control DESTINATION ${debian})
  file(WRITE ${debian}/identity.cmake "# The identity that scripts/debian-files wrote debian/ with.\n")
  foreach(variable TARNWICK_HOMEPAGE TARNWICK_BUG_ADDRESS TARNWICK_COPYRIGHT_HOLDER
                   TARNWICK_COPYRIGHT_YEARS TARNWICK_MAINTAINER)
    file(APPEND ${debian}/identity.cmake "set(${variable} \"${${variable}}\" CACHE STRING \"\")\n")
  endforeach()
  message(STATUS "Wrote debian/changelog, debian/copyright, debian/control and debian/identity.cmake")
else()
  foreach(name changelog copyright control)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${debian}/${name})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${debian}/${name} ${expected}/${name}
                    RESULT_VARIABLE different)
    if(different)
      message(FATAL_ERROR "debian/${name} is not what CHANGELOG.md, LICENSE and the identity give "
              "(${expected}/${name}): write it again with scripts/debian-files, giving it the "
              "identity's -D arguments if any")
    endif()
  endforeach()
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/debian-control.in)
