# The module-level and host-core tests, built for each Windows target
# against that target's module files, and run under wine64 for x86_64. Debian ships
# GoogleTest as source, which is built here with the cross compiler.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(windows_tests avionics catalogue console host_core hsi mainpanel_controls mainpanel_instruments module_files radios
    robustness secondary)
list(TRANSFORM windows_tests PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
list(TRANSFORM windows_tests APPEND _test.cpp)
file(GLOB support_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
# The fake FlightGear property server is a POSIX socket server for the link's tests, which the Windows host has no part of.
list(FILTER support_sources EXCLUDE REGEX "property_server\\.cpp$")
add_executable(vantor_tests ${windows_tests} ${support_sources})
target_include_directories(vantor_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vantor_tests PRIVATE vantor_app gtest_main gmock)
target_compile_definitions(vantor_tests PRIVATE VANTOR_MODULE_DIR="${CMAKE_BINARY_DIR}/modules"
                                                VANTOR_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
add_dependencies(vantor_tests modules)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # The 32-bit program is built, so the compiler checks the host's side of
  # the calling convention against the module files as delivered; these
  # machines have no 32-bit wine that runs it yet (README, "Windows module files").
  return()
endif()
set_property(TARGET vantor_tests PROPERTY CROSSCOMPILING_EMULATOR
             ${PROJECT_SOURCE_DIR}/scripts/wine.sh ${CMAKE_BINARY_DIR}/wine)
# One wine process for the whole program: a wine start per test costs more
# than most tests and, hundreds at a time, now and then hangs.
add_test(NAME WindowsHost.AllTests COMMAND vantor_tests)
set_tests_properties(WindowsHost.AllTests PROPERTIES TIMEOUT 600)

# The console program answers the same protocol as on Linux.
add_test(NAME WindowsConsole.AnswersTheProtocol
         COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:vantor-panel> -DMODULE=${CMAKE_BINARY_DIR}/modules/Radios.gau
                 -DWINE=${PROJECT_SOURCE_DIR}/scripts/wine.sh -DPREFIX=${CMAKE_BINARY_DIR}/wine
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/windows/console_check.cmake)
