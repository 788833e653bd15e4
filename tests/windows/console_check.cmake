# Drives the Windows console program under wine as a script would: loads
# Radios, sets COM 1 and reads the display back, one JSON line per command.
#   cmake -DPROGRAM=... -DMODULE=... -DWINE=... -DPREFIX=... -P console_check.cmake
get_filename_component(dir ${PROGRAM} DIRECTORY)
set(input ${dir}/console_check.in)
file(WRITE ${input} "{\"load\": \"${MODULE}\"}\n{\"set\": {\"var\": 23, \"value\": 8832}}\n{\"update\": \"RadioComNav1\"}\nnot json\n")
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
if(NOT count EQUAL 4)
  message(FATAL_ERROR "expected 4 answers, got ${count}:\n${out}")
endif()
list(GET lines 0 loaded)
list(GET lines 2 updated)
list(GET lines 3 refused)
string(JSON gauges LENGTH "${loaded}" gauges)
string(JSON first GET "${loaded}" gauges 0)
string(JSON text GET "${updated}" elements 1 text)
string(JSON ok GET "${refused}" ok)
if(NOT gauges EQUAL 7 OR NOT first STREQUAL "RadioComNav1" OR NOT text STREQUAL "122.80" OR ok)
  message(FATAL_ERROR "unexpected answers:\n${out}")
endif()
