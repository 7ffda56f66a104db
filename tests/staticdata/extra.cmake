# The trading database's load runs against the scripted trading server too.
target_link_libraries(test_staticdata PRIVATE zentry_trading_server)
