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
# Copies a file of the package into the build, with one text replaced; the
# text must be there, so a changed package stops the build instead of losing
# the setting.
function(zentry_duktape_copy name find replace)
  file(READ ${ZENTRY_DUKTAPE_SOURCE_DIR}/${name} text)
  string(FIND "${text}" "${find}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${ZENTRY_DUKTAPE_SOURCE_DIR}/${name} does not hold: ${find}")
  endif()
  string(REPLACE "${find}" "${replace}" text "${text}")
  file(WRITE ${ZENTRY_DUKTAPE_DIR}/${name}.new "${text}")
  configure_file(${ZENTRY_DUKTAPE_DIR}/${name}.new ${ZENTRY_DUKTAPE_DIR}/${name} COPYONLY)
endfunction()

configure_file(${ZENTRY_DUKTAPE_SOURCE_DIR}/duktape.h ${ZENTRY_DUKTAPE_DIR}/duktape.h COPYONLY)

# The hook runs once every so many bytecode instructions; the library's
# interval (262144) lets a script that calls costly built-ins run for seconds
# past its limit, so the copy checks every 4096 instructions.
zentry_duktape_copy(duktape.c "#define DUK_HTHREAD_INTCTR_DEFAULT (256L * 1024L)"
                    "#define DUK_HTHREAD_INTCTR_DEFAULT 4096L")

# The hook is called with the heap's user data; platform/AutoProxyScriptEngine.cpp defines it.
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
