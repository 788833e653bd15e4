# The module-level, host-core and headless panel tests, built for Windows
# and run under wine64 against the 64-bit twins of the module files. Debian ships
# GoogleTest as source, which is built here with the cross compiler.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# The panel bench tests too: the panel runs headless here, with the native
# build's default panel.
set(windows_tests aircraft avionics catalogue commands console host_core hsi json_fields mainpanel_controls
    mainpanel_instruments module_files panel radios robustness secondary)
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
