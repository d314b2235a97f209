# Reads CHANGELOG.md, the one record of what changed in each release, kept in
# the form of Keep a Changelog: "## Unreleased", then "## VERSION - YYYY-MM-DD"
# per release, newest first, each with groups "### Added", "### Changed",
# "### Fixed" ..., items "- text" and continuation lines indented by two.
#
# tarnwick_read_changelog(<file> <version> <date-var> <debian-var> <maintainer>)
#   <date-var>    the date (YYYY-MM-DD) of <version>'s heading; a missing
#                 heading stops the configuration, so no release goes out
#                 without its entry.
#   <debian-var>  the releases in the Debian changelog format, newest first,
#                 each group an item with the group's items below it. What
#                 is unreleased has no version yet and stays out.

function(tarnwick_read_changelog file version date_var debian_var maintainer)
  # One list element per line; semicolons, CMake's list separator, are held
  # as a control character meanwhile.
  file(READ "${file}" text)
  string(ASCII 31 semicolon)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(release_pattern "^## ([0-9]+\\.[0-9]+\\.[0-9]+) - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
  set(debian "")
  set(entry_open FALSE)
  set(release_date "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ")
      if(entry_open)
        string(APPEND debian "${trailer}\n")
      endif()
      set(entry_open FALSE)
      if(line MATCHES "${release_pattern}")
        set(entry_version "${CMAKE_MATCH_1}")
        set(entry_date "${CMAKE_MATCH_2}")
        if(entry_version STREQUAL version)
          set(release_date "${entry_date}")
        endif()
        # Debian wants the RFC 5322 form of the date, weekday included.
        execute_process(COMMAND date -u -R -d "${entry_date} 12:00:00"
                        OUTPUT_VARIABLE rfc_date OUTPUT_STRIP_TRAILING_WHITESPACE
                        COMMAND_ERROR_IS_FATAL ANY)
        string(APPEND debian "tarnwick (${entry_version}) unstable; urgency=medium\n\n")
        set(trailer "\n -- ${maintainer}  ${rfc_date}\n")
        set(entry_open TRUE)
      endif()
    elseif(line MATCHES "^# ")
      if(entry_open)
        string(APPEND debian "${trailer}\n")
      endif()
      set(entry_open FALSE)
    elseif(entry_open AND line MATCHES "^### (.*)$")
      string(APPEND debian "  * ${CMAKE_MATCH_1}:\n")
    elseif(entry_open AND line MATCHES "^- (.*)$")
      string(APPEND debian "    - ${CMAKE_MATCH_1}\n")
    elseif(entry_open AND line MATCHES "^  (.*)$")
      string(APPEND debian "      ${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  if(entry_open)
    string(APPEND debian "${trailer}")
  endif()
  string(STRIP "${debian}" debian)
  string(APPEND debian "\n")
  if(release_date STREQUAL "")
    message(FATAL_ERROR "${file} has no heading '## ${version} - YYYY-MM-DD' for this version")
  endif()
  string(REPLACE "${semicolon}" ";" debian "${debian}")
  set(${date_var} "${release_date}" PARENT_SCOPE)
  set(${debian_var} "${debian}" PARENT_SCOPE)
endfunction()
