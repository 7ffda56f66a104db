# The script engine for proxy auto-configuration scripts: duktape, compiled here
# from the source that Debian's duktape-dev installs, because the prebuilt
# library has no execution time-out hook. The configuration header is derived
# at configure time from the package's own, with the interrupt counter and the
# time-out hook switched on; nothing of duktape is kept in the tree.
set(ZENTRY_DUKTAPE_SOURCE_DIR /usr/share/duktape CACHE PATH "Folder holding duktape.c, duktape.h and duk_config.h")

foreach(file duktape.c duktape.h duk_config.h)
  if(NOT EXISTS ${ZENTRY_DUKTAPE_SOURCE_DIR}/${file})
    message(FATAL_ERROR "duktape source ${ZENTRY_DUKTAPE_SOURCE_DIR}/${file} is missing (install duktape-dev)")
  endif()
endforeach()

set(ZENTRY_DUKTAPE_DIR ${CMAKE_BINARY_DIR}/generated/duktape)
# Copies a file of the package into the build with texts replaced (pairs of
# text and replacement); each text must be there, so a changed package stops
# the build instead of losing the setting.
function(zentry_duktape_copy name)
  file(READ ${ZENTRY_DUKTAPE_SOURCE_DIR}/${name} text)
  # The arguments are read one by one: a replacement may hold semicolons.
  math(EXPR last "${ARGC} - 1")
  foreach(i RANGE 1 ${last} 2)
    math(EXPR j "${i} + 1")
    set(find "${ARGV${i}}")
    set(replace "${ARGV${j}}")
    string(FIND "${text}" "${find}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${ZENTRY_DUKTAPE_SOURCE_DIR}/${name} does not hold: ${find}")
    endif()
    string(REPLACE "${find}" "${replace}" text "${text}")
  endforeach()
  file(WRITE ${ZENTRY_DUKTAPE_DIR}/${name}.new "${text}")
  configure_file(${ZENTRY_DUKTAPE_DIR}/${name}.new ${ZENTRY_DUKTAPE_DIR}/${name} COPYONLY)
endfunction()

configure_file(${ZENTRY_DUKTAPE_SOURCE_DIR}/duktape.h ${ZENTRY_DUKTAPE_DIR}/duktape.h COPYONLY)

# The hook runs once every so many bytecode instructions; the library's
# interval (262144) lets a script that calls costly built-ins run for seconds
# past its limit, so the copy checks every 4096 instructions. A regular
# expression is matched by native code between two such checks: its step
# limit (the library's is 1e9, minutes of backtracking) is cut to 1e7, and the
# matcher asks the hook every 65536 steps, so that no match outlives the
# script's time.
zentry_duktape_copy(duktape.c
                    "#define DUK_HTHREAD_INTCTR_DEFAULT (256L * 1024L)" "#define DUK_HTHREAD_INTCTR_DEFAULT 4096L"
                    "#define DUK_RE_EXECUTE_STEPS_LIMIT 1000000000L /* 1e9 */" "#define DUK_RE_EXECUTE_STEPS_LIMIT 10000000L"
                    "if (re_ctx->steps_count >= re_ctx->steps_limit) {"
                    "if (re_ctx->steps_count >= re_ctx->steps_limit || ((re_ctx->steps_count & 0xFFFFU) == 0 && zentry_script_time_is_up(re_ctx->thr->heap->heap_udata))) {")

# The hook is called with the heap's user data; platform/proxy/AutoProxyScriptEngine.cpp defines it.
zentry_duktape_copy(duk_config.h "/* __OVERRIDE_DEFINES__ */" "/* __OVERRIDE_DEFINES__ */
#define DUK_USE_INTERRUPT_COUNTER
#if defined(__cplusplus)
extern \"C\"
#endif
int zentry_script_time_is_up(void *udata);
#define DUK_USE_EXEC_TIMEOUT_CHECK(udata) zentry_script_time_is_up((udata))
")

add_library(zentry_duktape STATIC ${ZENTRY_DUKTAPE_DIR}/duktape.c)
target_include_directories(zentry_duktape PUBLIC ${ZENTRY_DUKTAPE_DIR})
target_link_libraries(zentry_duktape PUBLIC m)
# The library forms pointers as null plus a zero offset (well defined in C++,
# not in C), which clang's pointer-overflow check reports; that one check is
# left off for the library's own code, every other check stays on.
if(ZENTRY_SANITIZE AND CMAKE_C_COMPILER_ID STREQUAL "Clang")
  target_compile_options(zentry_duktape PRIVATE -fno-sanitize=pointer-overflow)
endif()
