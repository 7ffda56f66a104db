# Price actions before the start-up step, in a process of its own.
add_executable(test_actions_startup ${ZENTRY_TEST_SOURCE_DIR}/helpers/ActionStartupStateTest.cpp)
target_link_libraries(test_actions_startup PRIVATE actions zentry_test_support GTest::gtest_main)
target_compile_options(test_actions_startup PRIVATE ${ZENTRY_WARNINGS})
add_test(NAME actions_startup_state COMMAND ${ZENTRY_ISOLATED_TEST} $<TARGET_FILE:test_actions_startup>)
