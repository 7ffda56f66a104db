# The chat's tests run against the scripted chat peer.
target_link_libraries(test_features PRIVATE zentry_trading_server)
