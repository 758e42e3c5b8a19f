# SPDX-License-Identifier: GPL-2.0-or-later
# Run after a Qt Test program is built (see QtTestDiscovery.cmake): asks it
# for its functions and writes one CTest entry per function into OUTPUT.
# Each entry gets a private runtime folder, so entries running side by side
# never share single-instance sockets.
set(ENV{QT_QPA_PLATFORM} offscreen)
file(MAKE_DIRECTORY ${RUNTIME_DIR})
file(CHMOD ${RUNTIME_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{XDG_RUNTIME_DIR} ${RUNTIME_DIR})
execute_process(COMMAND ${PROGRAM} -functions
  OUTPUT_VARIABLE listed ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} -functions failed (${result}): ${errors}")
endif()

set(text "# Written by QtTestFunctions.cmake after ${TARGET} was built.\n")
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\\(\\)" functions "${listed}")
foreach(entry IN LISTS functions)
  string(REPLACE "()" "" function "${entry}")
  set(name "${TARGET}.${function}")
  # Socket paths are short (108 bytes): a short folder name per entry.
  string(MD5 digest "${name}")
  string(SUBSTRING "${digest}" 0 10 digest)
  set(folder "${RUNTIME_DIR}/${digest}")
  # Qt Test's own per-function limit follows the entry's timeout.
  math(EXPR function_timeout_ms "${TIMEOUT} * 1000")
  set(environment QT_QPA_PLATFORM=offscreen QTEST_FUNCTION_TIMEOUT=${function_timeout_ms}
    XDG_RUNTIME_DIR=${folder})
  string(APPEND text
    "file(MAKE_DIRECTORY [==[${folder}]==])\n"
    "file(CHMOD [==[${folder}]==] DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)\n"
    "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[${function}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${LABELS}]==] TIMEOUT ${TIMEOUT}"
    " ENVIRONMENT [==[${environment}]==] WORKING_DIRECTORY [==[${WORKING_DIR}]==])\n")
endforeach()
file(WRITE ${OUTPUT} "${text}")
