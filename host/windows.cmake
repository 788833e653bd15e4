# The host for 64-bit Windows: core, models (avionics and aircraft), the
# record inspector and the console without its panel bench, loading the
# modules with LoadLibrary. No renderer, configuration, scenario, panel or
# viewer: Debian has no Cairo for mingw.
#
# The header-only libraries come from the build machine's Debian packages,
# each through a folder of its own so that no other system header leaks in.
set(system_headers ${CMAKE_BINARY_DIR}/system_headers)
foreach(dir nlohmann CLI stb)
  file(MAKE_DIRECTORY ${system_headers})
  file(CREATE_LINK /usr/include/${dir} ${system_headers}/${dir} SYMBOLIC)
endforeach()

file(GLOB host_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/core/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/model/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/aircraft/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/inspect/*.cpp)
add_library(vantor_host STATIC ${host_sources} ${CMAKE_CURRENT_SOURCE_DIR}/core/stb_image.c)
target_include_directories(vantor_host PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${FRAMEWORK_DIR})
target_include_directories(vantor_host SYSTEM PUBLIC ${system_headers})
target_compile_definitions(vantor_host PUBLIC VANTOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
# One file a Windows machine can run without the cross compiler's DLLs.
target_link_options(vantor_host PUBLIC -static -static-libgcc -static-libstdc++)

add_library(vantor_app STATIC app/console.cpp app/module_commands.cpp app/windows/panel_console.cpp)
target_link_libraries(vantor_app PUBLIC vantor_host)
add_executable(vantor-panel app/main_console.cpp)
target_link_libraries(vantor-panel PRIVATE vantor_app)
add_dependencies(vantor-panel modules)
