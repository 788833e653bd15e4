# Drives the Windows console program under wine as a script would: loads
# Radios, sets COM 1 and reads the display back, then loads the default panel
# headless and reads its COM 1, one JSON line per command.
#   cmake -DPROGRAM=... -DMODULE=... -DWINE=... -DPREFIX=... -P console_check.cmake
get_filename_component(dir ${PROGRAM} DIRECTORY)
set(input ${dir}/console_check.in)
file(WRITE ${input} "{\"load\": \"${MODULE}\"}\n{\"set\": {\"var\": 23, \"value\": 8832}}\n{\"update\": \"RadioComNav1\"}\nnot json\n"
     "{\"panel\": null}\n{\"get\": \"COM1_ACTIVE_FREQUENCY\"}\n")
execute_process(COMMAND ${WINE} ${PREFIX} ${PROGRAM} console INPUT_FILE ${input}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "console exited with ${rc}: ${err}")
endif()
# wine's console may put terminal control sequences around the answers;
# a semicolon in an error text would split a CMake list.
string(REPLACE ";" "," out "${out}")
string(REGEX MATCHALL "{[^\n]*}" lines "${out}")
list(LENGTH lines count)
if(NOT count EQUAL 6)
  message(FATAL_ERROR "expected 6 answers, got ${count}:\n${out}")
endif()
list(GET lines 0 loaded)
list(GET lines 2 updated)
list(GET lines 3 refused)
list(GET lines 4 panel)
list(GET lines 5 com1)
string(JSON gauges LENGTH "${loaded}" gauges)
string(JSON first GET "${loaded}" gauges 0)
string(JSON text GET "${updated}" elements 1 text)
string(JSON ok GET "${refused}" ok)
string(JSON panel_ok GET "${panel}" ok)
string(JSON com1_value GET "${com1}" value)
if(NOT gauges EQUAL 7 OR NOT first STREQUAL "RadioComNav1" OR NOT text STREQUAL "122.80" OR ok OR NOT panel_ok
   OR NOT com1_value EQUAL 8832)
  message(FATAL_ERROR "unexpected answers:\n${out}")
endif()
