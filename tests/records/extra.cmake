# The start-up state of the record types is checked in a process of its own,
# before anything else could have finalised a factory.
add_executable(test_records_startup ${ZENTRY_TEST_SOURCE_DIR}/helpers/RecordStartupStateTest.cpp)
target_link_libraries(test_records_startup PRIVATE records zentry_test_support GTest::gtest_main)
target_compile_options(test_records_startup PRIVATE ${ZENTRY_WARNINGS})
add_test(NAME records_startup_state COMMAND ${ZENTRY_ISOLATED_TEST} $<TARGET_FILE:test_records_startup>)
