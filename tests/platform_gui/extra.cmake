# The windows over a dialog on a real display: a small program the test starts
# on an X server of its own (tests/programs).
add_executable(windows_on_display ${ZENTRY_TEST_SOURCE_DIR}/programs/windows_on_display.cpp)
target_link_libraries(windows_on_display PRIVATE platform_gui)
target_compile_options(windows_on_display PRIVATE ${ZENTRY_WARNINGS})
add_dependencies(test_platform_gui windows_on_display)
target_compile_definitions(test_platform_gui PRIVATE WINDOWS_ON_DISPLAY_PROGRAM="$<TARGET_FILE:windows_on_display>")
# Where the windows go under a window manager on a real display.
add_executable(windows_placed ${ZENTRY_TEST_SOURCE_DIR}/programs/windows_placed.cpp)
pkg_check_modules(ZENTRY_PLACED_XCB REQUIRED IMPORTED_TARGET xcb)
target_link_libraries(windows_placed PRIVATE ui platform_gui PkgConfig::ZENTRY_PLACED_XCB)
target_compile_options(windows_placed PRIVATE ${ZENTRY_WARNINGS})
add_dependencies(test_platform_gui windows_placed)
target_compile_definitions(test_platform_gui PRIVATE WINDOWS_PLACED_PROGRAM="$<TARGET_FILE:windows_placed>")
# Locks the keyboard of an X server through Xlib, whose macros stay out of the other sources of a batch.
set_source_files_properties(${ZENTRY_TEST_SOURCE_DIR}/platform_gui/XkbLocking.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
