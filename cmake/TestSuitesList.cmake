# Run by ctest (see TestSuites.cmake): writes the add_test lines of one test
# executable's suites into list_file; each suite runs through the runner that
# gives it private user folders.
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
    string(REPLACE ";" "\\;" output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    foreach(line IN LISTS lines)
      if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        set(suite "${CMAKE_MATCH_1}")
        set(name "${prefix}:${suite}")
        string(APPEND script "add_test([==[${name}]==] [==[${runner}]==] [==[${exe}]==] [==[--gtest_filter=${suite}.*]==])\n")
        string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES "
                             "WORKING_DIRECTORY [==[${workdir}]==] ENVIRONMENT [==[${environment}]==])\n")
      endif()
    endforeach()
  endif()
  file(WRITE "${list_file}" "${script}")
endfunction()
