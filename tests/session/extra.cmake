# The connection layer's tests run against the scripted trading server.
target_link_libraries(test_session PRIVATE zentry_trading_server)
# ... and the program a person starts with a scenario file.
add_dependencies(test_session scripted_trading_server)
target_compile_definitions(test_session PRIVATE
  SCRIPTED_TRADING_SERVER_PATH="$<TARGET_FILE:scripted_trading_server>")
# The connection test reaches its server through a proxy found by script.
add_dependencies(test_session pacwalker)
target_compile_definitions(test_session PRIVATE PACWALKER_PATH="$<TARGET_FILE:pacwalker>")
