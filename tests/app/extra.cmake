# The accounts connect to the scripted trading server.
target_link_libraries(test_app PRIVATE zentry_trading_server)
