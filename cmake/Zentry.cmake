# Build helpers shared by every folder of the tree.

set(ZENTRY_WARNINGS -Wall -Wextra)

set(ZENTRY_SANITIZER_FLAGS)
if(ZENTRY_SANITIZE)
  set(ZENTRY_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
  add_compile_options(${ZENTRY_SANITIZER_FLAGS})
  add_link_options(${ZENTRY_SANITIZER_FLAGS})
endif()

# The fuzz configuration instruments everything it builds for coverage (the
# libraries under test, not only the targets' own files); the targets alone
# link the fuzzer's driver (tests/fuzz).
if(ZENTRY_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()

# zentry_library(<name> [DEPENDS <targets>...] [PACKAGES <imported targets>...]
#                [EXCLUDE <sub-folders>...])
# One static library per folder, made of every .cpp in the folder (and its
# sub-folders but the excluded ones, which are libraries of their own).
# Headers are included as "folder/Name.h" from the tree's root.
function(zentry_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PACKAGES;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(sub IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_compile_options(${name} PRIVATE ${ZENTRY_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} ${ARG_PACKAGES})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS} ${ARG_PACKAGES})
  endif()
  set_property(GLOBAL APPEND PROPERTY ZENTRY_LIBRARIES ${name})
endfunction()

# zentry_program(<name> [DEPENDS <targets>...])
# A console program made of every .cpp in its folder; the target and the
# program file take the folder's name. Its tests run it as a process.
function(zentry_program name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_compile_options(${name} PRIVATE ${ZENTRY_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
endfunction()
