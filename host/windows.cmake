# The host for Windows: core, models (avionics and aircraft), configuration,
# scenarios, the headless panel with its commands, the record inspector and
# the console with its panel bench, loading the modules with LoadLibrary.
# No drawing and no viewer (Debian has no Cairo for mingw), and no
# FlightGear link (its sockets are POSIX): a panel here has no live link.
#
# The header-only libraries come from the build machine's Debian packages,
# each through a folder of its own so that no other system header leaks in.
set(system_headers ${CMAKE_BINARY_DIR}/system_headers)
foreach(dir nlohmann CLI stb)
  file(MAKE_DIRECTORY ${system_headers})
  file(CREATE_LINK /usr/include/${dir} ${system_headers}/${dir} SYMBOLIC)
endforeach()

# The default panel is the native build's: its configuration, scenario and
# the background pictures drawn there with Cairo, beside its art folder.
get_filename_component(native_build ${VANTOR_ART_DIR} DIRECTORY)
set(VANTOR_PANEL_DIR ${native_build}/panels CACHE PATH "the default panel's folder of a native build (its build/panels)")
if(NOT EXISTS "${VANTOR_PANEL_DIR}/default.cfg")
  message(FATAL_ERROR "VANTOR_PANEL_DIR (${VANTOR_PANEL_DIR}) holds no default.cfg: build the native preset first")
endif()

set(layers core model aircraft config scenario panel inspect)
list(TRANSFORM layers PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE layer_dirs)
list(TRANSFORM layer_dirs APPEND /*.cpp)
file(GLOB host_sources CONFIGURE_DEPENDS ${layer_dirs})
add_library(vantor_host STATIC ${host_sources} ${CMAKE_CURRENT_SOURCE_DIR}/core/stb_image.c)
target_include_directories(vantor_host PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${FRAMEWORK_DIR})
target_include_directories(vantor_host SYSTEM PUBLIC ${system_headers})
target_compile_definitions(vantor_host PUBLIC VANTOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                              VANTOR_DEFAULT_PANEL_DIR="${VANTOR_PANEL_DIR}")
# One file a Windows machine can run without the cross compiler's DLLs.
target_link_options(vantor_host PUBLIC -static -static-libgcc -static-libstdc++)

add_library(vantor_app STATIC app/console.cpp app/module_commands.cpp app/panel_console.cpp app/session.cpp)
target_link_libraries(vantor_app PUBLIC vantor_host)
add_executable(vantor-panel app/main_console.cpp)
target_link_libraries(vantor-panel PRIVATE vantor_app)
add_dependencies(vantor-panel modules)
