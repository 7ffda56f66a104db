# The accounts connect to the scripted trading server, and the subscription
# package goes to it as a query.
target_link_libraries(test_app PRIVATE zentry_trading_server)
