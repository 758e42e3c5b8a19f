# One way to build a window test: a Qt Test program from NAME.cpp, run
# offscreen with the label gui, one CTest entry per test function.
include(${PROJECT_SOURCE_DIR}/cmake/QtTestDiscovery.cmake)

# quorix_gui_test(NAME LIBRARIES lib... [INCLUDES dir...] [DEPENDS target...])
function(quorix_gui_test name)
  cmake_parse_arguments(arg "" "" "LIBRARIES;INCLUDES;DEPENDS" ${ARGN})
  add_executable(${name} ${name}.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR}/tests/ui/support ${arg_INCLUDES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} Qt6::Test)
  # Tests that start the real program as a process find it here.
  target_compile_definitions(${name} PRIVATE QUORIX_GUI_PROGRAM="$<TARGET_FILE:quorix>")
  if(arg_DEPENDS)
    add_dependencies(${name} ${arg_DEPENDS})
  endif()
  # A loaded machine makes jobs many times slower: the limit only catches a
  # test that never gets there (the waits end on the event they need).
  quorix_qtest_discover(${name} LABEL gui TIMEOUT 1800)
endfunction()

# A program that renders the README's pictures (tools/screenshots).
function(quorix_screenshots name source)
  add_executable(${name} ${source})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/ui/support ${ARGN})
  target_link_libraries(${name} PRIVATE quorix_ui_main Qt6::Test)
endfunction()
