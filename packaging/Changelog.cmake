# SPDX-License-Identifier: GPL-2.0-or-later
# Reads CHANGELOG.md, the one place releases are written down: headings
# "## VERSION - YYYY-MM-DD", newest first, each followed by "- " items (an
# item may go on over indented lines). From it come the package's Debian
# changelog and the AppStream releases; the newest version must be the
# project's own.
#
# As a script it only checks that:
#   cmake -DCHANGELOG=CHANGELOG.md -DVERSION=3.0 -P Changelog.cmake

# Sets <prefix>_VERSIONS, <prefix>_DATES and, per version V,
# <prefix>_ITEMS_<V> (a list of items, each one line of text).
function(quorix_read_changelog file prefix)
  # A semicolon would split a CMake list: items carry it as a placeholder
  # until they are written out (quorix_changelog_text).
  file(READ "${file}" text)
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(versions)
  set(dates)
  set(current "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ([0-9][0-9A-Za-z.+~]*) - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
      set(current "${CMAKE_MATCH_1}")
      list(APPEND versions "${current}")
      list(APPEND dates "${CMAKE_MATCH_2}")
      set(items_${current})
    elseif(line MATCHES "^## ")
      message(FATAL_ERROR "${file}: \"${line}\" is not \"## VERSION - YYYY-MM-DD\"")
    elseif(current AND line MATCHES "^- (.*)$")
      list(APPEND items_${current} "${CMAKE_MATCH_1}")
    elseif(current AND line MATCHES "^  +(.*)$")
      list(POP_BACK items_${current} item)
      list(APPEND items_${current} "${item} ${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(NOT versions)
    message(FATAL_ERROR "${file} names no release (\"## VERSION - YYYY-MM-DD\")")
  endif()
  set(${prefix}_VERSIONS "${versions}" PARENT_SCOPE)
  set(${prefix}_DATES "${dates}" PARENT_SCOPE)
  foreach(version IN LISTS versions)
    set(${prefix}_ITEMS_${version} "${items_${version}}" PARENT_SCOPE)
  endforeach()
endfunction()

# An item's text as written in CHANGELOG.md.
function(quorix_changelog_text item out)
  string(REPLACE "<semicolon>" ";" item "${item}")
  set(${out} "${item}" PARENT_SCOPE)
endfunction()

function(quorix_check_changelog_version file version)
  quorix_read_changelog("${file}" log)
  list(GET log_VERSIONS 0 newest)
  if(NOT newest STREQUAL version)
    message(FATAL_ERROR "the newest release in ${file} is ${newest}, the project's version is "
                        "${version}: add a heading \"## ${version} - YYYY-MM-DD\" at the top")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  quorix_check_changelog_version("${CHANGELOG}" "${VERSION}")
endif()
