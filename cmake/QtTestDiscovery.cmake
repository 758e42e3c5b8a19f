# SPDX-License-Identifier: GPL-2.0-or-later
# Registers every function of a Qt Test program as its own CTest entry
# ("program.function"), so a failure names the function and CTest can run the
# functions of a slow program side by side.
#
# After each build the program lists its functions (-functions) into a file
# that CTest reads; a function added or renamed shows up with the next build.

set(QUORIX_QTEST_DISCOVERY_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/QtTestFunctions.cmake)

# quorix_qtest_discover(TARGET [LABEL label] [TIMEOUT s])
function(quorix_qtest_discover target)
  cmake_parse_arguments(arg "" "TIMEOUT;LABEL" "" ${ARGN})
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 300)
  endif()
  set(listing ${CMAKE_CURRENT_BINARY_DIR}/${target}_functions.cmake)
  set(runtime ${CMAKE_BINARY_DIR}/qt-runtime)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D PROGRAM=$<TARGET_FILE:${target}>
      -D TARGET=${target}
      -D OUTPUT=${listing}
      -D RUNTIME_DIR=${runtime}
      -D LABELS=${arg_LABEL}
      -D TIMEOUT=${arg_TIMEOUT}
      -D WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}
      -P ${QUORIX_QTEST_DISCOVERY_SCRIPT}
    BYPRODUCTS ${listing}
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${listing})
endfunction()
