# Runs a benchmark briefly, as CI does, so that a benchmark that breaks
# fails the tests: it must end well and print its JSON summary last, with
# every figure named in FIGURES a number. No timing is judged.
#   cmake -DPROGRAM=... -DFIGURES="a;b;c" -P smoke_check.cmake
execute_process(COMMAND ${PROGRAM} --benchmark_min_time=0.01
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} exited with ${rc}: ${err}")
endif()
string(REGEX MATCH "{[^\n]*}[\n]*$" summary "${out}")
if(summary STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} printed no JSON summary last:\n${out}")
endif()
foreach(figure IN LISTS FIGURES)
  string(JSON type ERROR_VARIABLE missing TYPE "${summary}" ${figure})
  if(missing OR NOT type STREQUAL "NUMBER")
    message(FATAL_ERROR "the summary has no number ${figure}: ${summary}")
  endif()
endforeach()
message(STATUS "${summary}")
