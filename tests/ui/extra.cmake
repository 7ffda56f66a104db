# The signal kit's emit is a name that Qt's headers define away as a macro, so
# its test is compiled on its own rather than batched with the window tests.
set_source_files_properties(${ZENTRY_TEST_SOURCE_DIR}/ui/hover/SigSlotTest.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
