# The live-link tests run the zentrylink program as the other side.
add_dependencies(test_grid zentrylink)
