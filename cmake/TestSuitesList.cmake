# Run by ctest (see TestSuites.cmake): writes the add_test lines of one test
# executable's suites into list_file, one test a suite, and into
# grouped_list_file, one test a group of consecutive suites; each test runs
# through the runner that gives its process private user folders.
# A suite matching the alone pattern keeps a process of its own in a whole
# run too, and each of its cases counts alone_case_cost cases in its cost.
macro(zentry_append_suite_test)
  set(name "${prefix}:${suite}")
  set(alone FALSE)
  if(NOT alone_pattern STREQUAL "" AND suite MATCHES "${alone_pattern}")
    set(alone TRUE)
    math(EXPR cases "${cases} * ${alone_case_cost}")
  endif()
  string(APPEND script "add_test([==[${name}]==] [==[${runner}]==] [==[${exe}]==] [==[--gtest_filter=${suite}.*]==])\n")
  string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES "
                       "WORKING_DIRECTORY [==[${workdir}]==] ENVIRONMENT [==[${environment}]==] COST ${cases})\n")
  if(alone)
    zentry_append_group_test()
  endif()
  list(APPEND group_suites ${suite})
  math(EXPR group_cases "${group_cases} + ${cases}")
  if(alone OR group_cases GREATER_EQUAL group_most_cases)
    zentry_append_group_test()
  endif()
endmacro()

# One process for the suites gathered since the last group, named after its
# first and last suite.
macro(zentry_append_group_test)
  list(LENGTH group_suites group_count)
  if(group_count GREATER 0)
    list(GET group_suites 0 first)
    list(GET group_suites -1 last)
    if(group_count EQUAL 1)
      set(name "${prefix}:${first}")
    else()
      set(name "${prefix}:${first}..${last}")
    endif()
    list(JOIN group_suites ".*:" filter)
    string(APPEND grouped "add_test([==[${name}]==] [==[${runner}]==] [==[${exe}]==] [==[--gtest_filter=${filter}.*]==])\n")
    string(APPEND grouped "set_tests_properties([==[${name}]==] PROPERTIES "
                          "WORKING_DIRECTORY [==[${workdir}]==] ENVIRONMENT [==[${environment}]==] COST ${group_cases})\n")
  endif()
  set(group_suites "")
  set(group_cases 0)
endmacro()

function(zentry_list_test_suites exe list_file grouped_list_file group_most_cases alone_pattern alone_case_cost
                                prefix workdir environment runner)
  execute_process(COMMAND "${exe}" --gtest_list_tests
                  WORKING_DIRECTORY "${workdir}"
                  TIMEOUT 120
                  RESULT_VARIABLE result
                  OUTPUT_VARIABLE output
                  ERROR_VARIABLE errors)
  set(script "")
  set(grouped "")
  set(group_suites "")
  set(group_cases 0)
  if(NOT result EQUAL 0)
    # The listing itself becomes a test, so that its failure shows with its
    # output instead of stopping every other test.
    string(APPEND script "add_test([==[${prefix}:list_tests]==] [==[${runner}]==] [==[${exe}]==] --gtest_list_tests)\n")
    string(APPEND script "set_tests_properties([==[${prefix}:list_tests]==] PROPERTIES "
                         "WORKING_DIRECTORY [==[${workdir}]==] ENVIRONMENT [==[${environment}]==])\n")
    set(grouped "${script}")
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
        # Taken before the last suite is written: that matches its name
        # against the alone pattern, which sets CMAKE_MATCH_1 afresh.
        set(next_suite "${CMAKE_MATCH_1}")
        if(NOT suite STREQUAL "")
          zentry_append_suite_test()
        endif()
        set(suite "${next_suite}")
        set(cases 0)
      elseif(NOT suite STREQUAL "" AND line MATCHES "^  [^ ]")
        math(EXPR cases "${cases} + 1")
      endif()
    endforeach()
    if(NOT suite STREQUAL "")
      zentry_append_suite_test()
    endif()
    zentry_append_group_test()
  endif()
  file(WRITE "${list_file}" "${script}")
  file(WRITE "${grouped_list_file}" "${grouped}")
endfunction()
