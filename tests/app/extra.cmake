# The accounts connect to the scripted trading server, and the subscription
# package goes to it as a query.
target_link_libraries(test_app PRIVATE zentry_trading_server)

# The program as its tests drive it (tests/programs), with the resource
# package beside it; the tests also start the program itself.
add_executable(zentry8_driven ${ZENTRY_TEST_SOURCE_DIR}/programs/zentry8_driven.cpp)
target_link_libraries(zentry8_driven PRIVATE program_layers Qt6::Test)
target_compile_options(zentry8_driven PRIVATE ${ZENTRY_WARNINGS})
zentry_config_beside(zentry8_driven)
# It compiles with the test programs' precompiled headers: those were built
# with the test framework's settings and the tree's folders defined.
target_link_libraries(zentry8_driven PRIVATE GTest::gtest)
target_compile_definitions(zentry8_driven PRIVATE
  ZENTRY_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  ZENTRY_BINARY_DIR="${CMAKE_BINARY_DIR}"
  ZENTRY_CONFIG_PACKAGE="${ZENTRY_CONFIG_PACKAGE}")
zentry_share_precompiled_headers(test zentry8_driven)
add_dependencies(test_app zentry8_driven Zentry8)
target_compile_definitions(test_app PRIVATE ZENTRY_DRIVEN_PROGRAM="$<TARGET_FILE:zentry8_driven>"
  ZENTRY_PROGRAM="$<TARGET_FILE:Zentry8>")

# The connection settings dialog's test runs the proxy discovery program.
add_dependencies(test_app pacwalker)
target_compile_definitions(test_app PRIVATE PACWALKER_PATH="$<TARGET_FILE:pacwalker>")

# The program connects to the scripted trading server and chat peer a person
# would start.
add_dependencies(test_app scripted_trading_server scripted_chat_peer)
target_compile_definitions(test_app PRIVATE SCRIPTED_TRADING_SERVER_PATH="$<TARGET_FILE:scripted_trading_server>"
  SCRIPTED_CHAT_PEER_PATH="$<TARGET_FILE:scripted_chat_peer>")

# The running program's live-link service is read with zentrylink.
add_dependencies(test_app zentrylink)
target_compile_definitions(test_app PRIVATE ZENTRYLINK_PATH="$<TARGET_FILE:zentrylink>")
