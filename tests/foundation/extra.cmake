# The crash reporter's tests run this program, which crashes on purpose.
add_executable(crash_helper ${ZENTRY_TEST_SOURCE_DIR}/helpers/CrashHelper.cpp)
target_link_libraries(crash_helper PRIVATE foundation)
target_compile_options(crash_helper PRIVATE ${ZENTRY_WARNINGS})
add_dependencies(${test_target} crash_helper)
target_compile_definitions(${test_target} PRIVATE ZENTRY_CRASH_HELPER="$<TARGET_FILE:crash_helper>")

# A library with a version entry point, loaded by the library version tests.
add_library(dll_version_fixture SHARED ${ZENTRY_TEST_SOURCE_DIR}/helpers/DllVersionFixture.c)
add_dependencies(${test_target} dll_version_fixture)
target_compile_definitions(${test_target} PRIVATE DLL_VERSION_FIXTURE="$<TARGET_FILE:dll_version_fixture>")
