# The chat's tests run against the scripted chat peer; the sessions whose
# account goes inside a box against the scripted trading server serving a
# scenario.
target_link_libraries(test_features PRIVATE zentry_trading_server zentry_scenario_server)
# ... and against the chat peer a person starts by hand.
add_dependencies(test_features scripted_chat_peer)
target_compile_definitions(test_features PRIVATE SCRIPTED_CHAT_PEER_PATH="$<TARGET_FILE:scripted_chat_peer>")
