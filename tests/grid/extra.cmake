# The live-link tests run the zentrylink program as the other side.
add_dependencies(test_grid zentrylink)
# The interest tests run a real session against the scripted trading server.
target_link_libraries(test_grid PRIVATE zentry_trading_server)
