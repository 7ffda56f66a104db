# The connection layer's tests run against the scripted trading server.
target_link_libraries(test_session PRIVATE zentry_trading_server)
