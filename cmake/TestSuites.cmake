# zentry_add_test_suites(<target> PREFIX <folder> [GROUP_CASES <n>]
#                        [ALONE <regex> [ALONE_CASE_COST <n>]] [ENVIRONMENT <entries>...])
#
# Registers one ctest test per GoogleTest suite of a test executable: the
# suite's cases run together in one process (--gtest_filter=<suite>.*), so a
# sanitised test executable starts once per suite rather than once per case,
# while ctest still spreads the suites over its parallel jobs. The tests are
# named <folder>:<suite>.
#
# A whole run (./test.sh without ctest arguments sets ZENTRY_GROUP_SUITES=1)
# runs consecutive suites together instead, in groups of at least
# ZENTRY_TEST_GROUP_CASES cases (GROUP_CASES for one executable): each process
# start of a sanitised test program costs about half a second of processor
# time before any test runs, and most suites are shorter than that. A group's
# test is named <folder>:<first suite>..<last suite>; when it fails, its
# suites run one a process with ./test.sh -R. Suites whose names match ALONE
# keep a process of their own in a whole run too (long cases that would make
# a group run for minutes at the end of a run, or that leave state a later
# suite of the process trips on).
#
# A test's COST orders a run that has no timings kept yet (a fresh clone):
# ctest starts the costliest first. It is the number of its cases, each case
# of an ALONE suite counting ALONE_CASE_COST (default 1), so that suites of a
# few long cases do not start last and run on alone at the end.
#
# The suites are listed when ctest runs (the executable's --gtest_list_tests),
# and again whenever the executable is newer than the list, so new suites need
# no CMake run.
#
# Each suite runs through tools/run-isolated-test (ZENTRY_ISOLATED_TEST): its
# process gets a home folder and XDG base folders of its own, and fails when
# anything appears in the real ones.
set(ZENTRY_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuitesList.cmake)
set(ZENTRY_ISOLATED_TEST ${CMAKE_CURRENT_LIST_DIR}/../tools/run-isolated-test)
cmake_path(NORMAL_PATH ZENTRY_ISOLATED_TEST)
set(ZENTRY_TEST_GROUP_CASES 40 CACHE STRING "Cases at least in one group of suites that a whole test run starts as one process")

function(zentry_add_test_suites target)
  cmake_parse_arguments(ARG "" "PREFIX;GROUP_CASES;ALONE;ALONE_CASE_COST" "ENVIRONMENT" ${ARGN})
  if(NOT DEFINED ARG_GROUP_CASES)
    set(ARG_GROUP_CASES ${ZENTRY_TEST_GROUP_CASES})
  endif()
  if(NOT DEFINED ARG_ALONE_CASE_COST)
    set(ARG_ALONE_CASE_COST 1)
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(grouped_list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suite_groups.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT "\
set(exe \"$<TARGET_FILE:${target}>\")
set(list_file \"${list_file}\")
set(grouped_list_file \"${grouped_list_file}\")
if(EXISTS \"\${exe}\")
  if(NOT EXISTS \"\${list_file}\" OR NOT EXISTS \"\${grouped_list_file}\"
     OR \"\${exe}\" IS_NEWER_THAN \"\${list_file}\"
     OR \"\${CMAKE_CURRENT_LIST_FILE}\" IS_NEWER_THAN \"\${list_file}\")
    include(\"${ZENTRY_TEST_SUITES_SCRIPT}\")
    zentry_list_test_suites(\"\${exe}\" \"\${list_file}\" \"\${grouped_list_file}\" ${ARG_GROUP_CASES}
                            [==[${ARG_ALONE}]==] ${ARG_ALONE_CASE_COST}
                            \"${ARG_PREFIX}\"
                            \"${CMAKE_CURRENT_BINARY_DIR}\" \"${ARG_ENVIRONMENT}\"
                            \"${ZENTRY_ISOLATED_TEST}\")
  endif()
  if(\"\$ENV{ZENTRY_GROUP_SUITES}\" STREQUAL \"1\")
    include(\"\${grouped_list_file}\")
  else()
    include(\"\${list_file}\")
  endif()
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
