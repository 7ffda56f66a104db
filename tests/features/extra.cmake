# The chat's tests run against the scripted chat peer.
target_link_libraries(test_features PRIVATE zentry_trading_server)
# ... and against the chat peer a person starts by hand.
add_dependencies(test_features scripted_chat_peer)
target_compile_definitions(test_features PRIVATE SCRIPTED_CHAT_PEER_PATH="$<TARGET_FILE:scripted_chat_peer>")
