# Run by ctest (see TestSuites.cmake): writes the add_test lines of one test
# executable's suites into list_file; each suite runs through the runner that
# gives it private user folders.
macro(zentry_append_suite_test)
  set(name "${prefix}:${suite}")
  string(APPEND script "add_test([==[${name}]==] [==[${runner}]==] [==[${exe}]==] [==[--gtest_filter=${suite}.*]==])\n")
  string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES "
                       "WORKING_DIRECTORY [==[${workdir}]==] ENVIRONMENT [==[${environment}]==] COST ${cases})\n")
endmacro()

function(zentry_list_test_suites exe list_file prefix workdir environment runner)
  execute_process(COMMAND "${exe}" --gtest_list_tests
                  WORKING_DIRECTORY "${workdir}"
                  TIMEOUT 120
                  RESULT_VARIABLE result
                  OUTPUT_VARIABLE output
                  ERROR_VARIABLE errors)
  set(script "")
  if(NOT result EQUAL 0)
    # The listing itself becomes a test, so that its failure shows with its
    # output instead of stopping every other test.
    string(APPEND script "add_test([==[${prefix}:list_tests]==] [==[${runner}]==] [==[${exe}]==] --gtest_list_tests)\n")
    string(APPEND script "set_tests_properties([==[${prefix}:list_tests]==] PROPERTIES "
                         "WORKING_DIRECTORY [==[${workdir}]==] ENVIRONMENT [==[${environment}]==])\n")
  else()
    # Suite lines start in the first column and end in a dot, perhaps
    # followed by a comment naming a type parameter; case lines are indented.
    # A suite's cost is the number of its cases: on its first run (no
    # timings kept yet, as in a fresh clone) ctest starts the larger suites
    # first instead of finding a long one among the last, with the other jobs
    # idle behind it. Timings of a run replace these costs.
    string(REPLACE ";" "\\;" output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    set(suite "")
    foreach(line IN LISTS lines)
      if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        if(NOT suite STREQUAL "")
          zentry_append_suite_test()
        endif()
        set(suite "${CMAKE_MATCH_1}")
        set(cases 0)
      elseif(NOT suite STREQUAL "" AND line MATCHES "^  [^ ]")
        math(EXPR cases "${cases} + 1")
      endif()
    endforeach()
    if(NOT suite STREQUAL "")
      zentry_append_suite_test()
    endif()
  endif()
  file(WRITE "${list_file}" "${script}")
endfunction()
