# The client's tests start the proxy discovery program itself and a small
# stand-in that fails, sleeps or prints as told.
add_executable(standin_autoproxy_client ${CMAKE_CURRENT_LIST_DIR}/StandInClient.c)
add_dependencies(test_NetUtils pacwalker standin_autoproxy_client)
target_compile_definitions(test_NetUtils PRIVATE
  PACWALKER_PATH="$<TARGET_FILE:pacwalker>"
  STANDIN_CLIENT_PATH="$<TARGET_FILE:standin_autoproxy_client>")
