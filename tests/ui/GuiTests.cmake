# SPDX-License-Identifier: GPL-2.0-or-later
# One way to build a window test: a Qt Test program from NAME.cpp, run
# offscreen with the label gui, one CTest entry per test function.
include(${PROJECT_SOURCE_DIR}/cmake/QtTestDiscovery.cmake)

# quorix_gui_test(NAME LIBRARIES lib... [INCLUDES dir...] [DEPENDS target...])
function(quorix_gui_test name)
  cmake_parse_arguments(arg "" "" "LIBRARIES;INCLUDES;DEPENDS" ${ARGN})
  add_executable(${name} ${name}.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR}/tests/ui/support ${PROJECT_SOURCE_DIR}/tests/support ${arg_INCLUDES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} Qt6::Test)
  # Tests that start the real program as a process find it here.
  target_compile_definitions(${name} PRIVATE QUORIX_GUI_PROGRAM="$<TARGET_FILE:quorix>")
  if(arg_DEPENDS)
    add_dependencies(${name} ${arg_DEPENDS})
  endif()
  # A loaded machine makes jobs many times slower: the limit only catches a
  # test that never gets there (the waits end on the event they need).
  quorix_qtest_discover(${name} LABEL gui TIMEOUT 1800)
  set_property(GLOBAL APPEND PROPERTY QUORIX_GUI_TEST_PROGRAMS ${name})
endfunction()

# The target gui_tests builds what `ctest -L gui` runs and nothing else: every
# window test program, and what the install test installs (both programs,
# the help and the packaging files). CI's ThreadSanitizer window stage builds
# only this. Called once all window test folders are in.
function(quorix_gui_tests_target)
  get_property(programs GLOBAL PROPERTY QUORIX_GUI_TEST_PROGRAMS)
  add_custom_target(gui_tests)
  add_dependencies(gui_tests ${programs} quorix quorix-cli quorix_help quorix_packaging_files)
endfunction()

# A program that renders the README's pictures (tools/screenshots).
function(quorix_screenshots name source)
  add_executable(${name} ${source})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/ui/support
    ${PROJECT_SOURCE_DIR}/tests/support ${ARGN})
  target_link_libraries(${name} PRIVATE quorix_ui_main Qt6::Test)
endfunction()
