# The deal caches and the trading session run against the scripted trading
# server serving a scenario.
target_link_libraries(test_trading PRIVATE zentry_scenario_server)
