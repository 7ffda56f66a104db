# A session runs end to end against the scripted trading server.
target_link_libraries(test_prices PRIVATE zentry_trading_server)
