# Who publishes Tarnwick: one set of cache variables that the About window,
# the Windows version resources, the Debian package (control file, copyright,
# metainfo, manual pages) and the Windows installer all take their home page,
# addresses and copyright holder from. Set them when configuring, e.g.
#   cmake --preset package -DTARNWICK_HOMEPAGE=https://tarnwick.example.net
# Values go into C strings and XML: no double quotes, backslashes, &, < or >
# (beside the angle brackets of TARNWICK_MAINTAINER, "Name <address>").

set(TARNWICK_HOMEPAGE "http://www.example.org" CACHE STRING
    "Home page: the About window's link, the packages' home page, the installer's support link")
set(TARNWICK_BUG_ADDRESS "developers@example.org" CACHE STRING
    "Where users report bugs: the About window's author line, the manual pages, the metainfo")
set(TARNWICK_COPYRIGHT_HOLDER "The Tarnwick developers" CACHE STRING
    "Copyright holder and author: the licence, About window, version resources, publisher")
set(TARNWICK_COPYRIGHT_YEARS "2026" CACHE STRING "Years of the copyright line, e.g. 2026 or 2026-2028")
# Empty in the cache unless set, so that the holder and address it is made of
# are taken afresh at every configure: a new publisher's name is never
# outlived by a maintainer derived from the old one.
set(TARNWICK_MAINTAINER "" CACHE STRING
    "Maintainer of the Debian package, Name <address>; empty: the holder at the bug address")
if(TARNWICK_MAINTAINER STREQUAL "")
  set(TARNWICK_MAINTAINER "${TARNWICK_COPYRIGHT_HOLDER} <${TARNWICK_BUG_ADDRESS}>")
endif()

foreach(variable TARNWICK_HOMEPAGE TARNWICK_BUG_ADDRESS TARNWICK_COPYRIGHT_HOLDER
                 TARNWICK_COPYRIGHT_YEARS)
  if("${${variable}}" MATCHES "[\"\\\\&<>]")
    message(FATAL_ERROR "${variable} may hold no double quote, backslash, &, < or >: ${${variable}}")
  endif()
endforeach()
if(NOT TARNWICK_MAINTAINER MATCHES "^[^\"\\\\&<>]+ <[^\"\\\\&<> ]+>$")
  message(FATAL_ERROR "TARNWICK_MAINTAINER must read Name <address>: ${TARNWICK_MAINTAINER}")
endif()

# The copyright line of the licence, and the texts built from the identity.
set(TARNWICK_COPYRIGHT "Copyright (c) ${TARNWICK_COPYRIGHT_YEARS} ${TARNWICK_COPYRIGHT_HOLDER}")
set(TARNWICK_AUTHOR_LINE "Written by ${TARNWICK_COPYRIGHT_HOLDER} <${TARNWICK_BUG_ADDRESS}>")

# The home page's host name reversed, as AppStream names a component:
# http://www.example.org gives org.example.tarnwick.
string(REGEX REPLACE "^[a-z]+://(www\\.)?([^/:]+).*$" "\\2" host "${TARNWICK_HOMEPAGE}")
string(REPLACE "." ";" host_parts "${host}")
list(REVERSE host_parts)
list(JOIN host_parts "." reversed_host)
string(TOLOWER "${reversed_host}.tarnwick" TARNWICK_APPSTREAM_ID)
unset(host)
unset(host_parts)
unset(reversed_host)

configure_file(${CMAKE_CURRENT_LIST_DIR}/TarnwickIdentity.h.in
               ${TARNWICK_GENERATED_DIR}/TarnwickIdentity.h @ONLY)
