# The module-level, host-core and headless panel tests, built for each
# Windows target and run against that target's module files as built. Debian ships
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
# So is the runner that starts and kills `serve` for the restart and hostile-client tests.
list(FILTER support_sources EXCLUDE REGEX "serve_process\\.cpp$")
add_executable(vantor_tests ${windows_tests} ${support_sources})
target_include_directories(vantor_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(vantor_tests PRIVATE vantor_app gtest_main gmock)
target_compile_definitions(vantor_tests PRIVATE VANTOR_MODULE_DIR="${CMAKE_BINARY_DIR}/modules"
                                                VANTOR_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
add_dependencies(vantor_tests modules)
# 32-bit programs run under wine32 (through qemu-i386 where this kernel
# cannot execute them), 64-bit ones under wine64.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(wine ${PROJECT_SOURCE_DIR}/scripts/wine32.sh)
else()
  set(wine ${PROJECT_SOURCE_DIR}/scripts/wine.sh)
endif()
set_property(TARGET vantor_tests PROPERTY CROSSCOMPILING_EMULATOR ${wine} ${CMAKE_BINARY_DIR}/wine)
# Two wine processes for the whole program, each running half of its tests
# (GoogleTest's shards), one per core: a wine start per test costs more than
# most tests and, hundreds at a time, now and then hangs.
foreach(shard 0 1)
  add_test(NAME WindowsHost.AllTests/${shard} COMMAND vantor_tests)
  set_tests_properties(WindowsHost.AllTests/${shard} PROPERTIES TIMEOUT 600
                       ENVIRONMENT "GTEST_TOTAL_SHARDS=2;GTEST_SHARD_INDEX=${shard}")
endforeach()

# The console program answers the same protocol as on Linux.
add_test(NAME WindowsConsole.AnswersTheProtocol
         COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:vantor-panel> -DMODULE=${CMAKE_BINARY_DIR}/modules/Radios.gau
                 -DWINE=${wine} -DPREFIX=${CMAKE_BINARY_DIR}/wine
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/windows/console_check.cmake)

# The module files as a 32-bit simulator loads them: every routine, callback
# and handler called once through a probe of the calling convention, at and
# away from the preferred base and at both x87 precisions.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_executable(module_probe ${CMAKE_CURRENT_SOURCE_DIR}/windows/module_probe.cpp)
  target_include_directories(module_probe PRIVATE ${FRAMEWORK_DIR})
  target_link_options(module_probe PRIVATE -static -static-libgcc -static-libstdc++)
  add_dependencies(module_probe modules)
  set(module_files Radios Vantor2 Vantor3 Vantorhsi)
  list(TRANSFORM module_files PREPEND ${CMAKE_BINARY_DIR}/modules/)
  list(TRANSFORM module_files APPEND .gau)
  add_test(NAME WindowsModules.KeepTheCallingConvention
           COMMAND ${wine} ${CMAKE_BINARY_DIR}/wine $<TARGET_FILE:module_probe> ${module_files})
  set_tests_properties(WindowsModules.KeepTheCallingConvention PROPERTIES TIMEOUT 300)
endif()
