# Build helpers shared by every folder of the tree.

set(ZENTRY_WARNINGS -Wall -Wextra)
# The tests' answers and entries are written in the short form that leaves
# members to their default member initialisers, which this warning reports;
# it is off for clang's test build only (gcc builds the program with it).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  list(APPEND ZENTRY_WARNINGS -Wno-missing-field-initializers)
endif()

# Every program links with lld where it is installed: a sanitised test program
# takes about a third of the CPU time the default linker needs.
option(ZENTRY_LLD "Link with lld when it is installed" ON)
if(ZENTRY_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld ZENTRY_HAVE_LLD)
  if(ZENTRY_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# The optimised build with debug information (./run.sh) keeps line tables
# only: enough for a debugger's and a crash report's source lines, at four
# fifths of the compile time and two thirds of the memory of full debug
# information.
add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)

set(ZENTRY_SANITIZER_FLAGS)
if(ZENTRY_SANITIZE)
  # Three of the undefined-behaviour checks are left out, each of which adds
  # code to nearly every load, store or call: together a sixth of the test
  # build's compile time and a quarter of its compiles' memory. alignment:
  # the processors built for load and store at any address. function: a
  # call through a pointer of another function's type, which the tree's C++
  # never makes. null: a member access through a null pointer faults, and
  # AddressSanitizer reports the fault with its stack.
  set(ZENTRY_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize=alignment,function,null
      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${ZENTRY_SANITIZER_FLAGS})
  add_link_options(${ZENTRY_SANITIZER_FLAGS})
  # Line tables are all a sanitiser's report needs; full debug information
  # makes the test build three times larger and its links far slower.
  add_compile_options(-g1)
elseif(ZENTRY_SANITIZE_THREAD)
  # The build in which ./test.sh runs its race tests (ZENTRY_TSAN=1).
  set(ZENTRY_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${ZENTRY_SANITIZER_FLAGS} -g1)
  add_link_options(${ZENTRY_SANITIZER_FLAGS})
endif()

# The fuzz configuration instruments everything it builds for coverage (the
# libraries under test, not only the targets' own files); the targets alone
# link the fuzzer's driver (tests/fuzz).
if(ZENTRY_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=fuzzer-no-link)
endif()

# Sources are compiled in batches (unity build), library folders and test
# folders alike: the tree's and the libraries' headers are parsed once a batch
# instead of once a source, and the templates a batch's sources share are
# instantiated and generated once. A batch holds a run of one target's
# sources, in path order, up to ZENTRY_UNITY_BATCH_BYTES of source text (a
# larger source is a batch of its own). The bound keeps each compile's peak
# memory within what a build job may use (tools/compile-memory.sh measures
# it; tools/build-jobs.sh sizes the job count by it) and gives the cores
# batches of like size instead of one folder compiling alone at the end.
# The rule that comes with it: names private to a source (anonymous
# namespaces, static functions, file-scope using-declarations and macros)
# must be unique within its folder, since any two sources of a folder may
# share a batch. A source that cannot keep to it opts out with
#   set_source_files_properties(Name.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# in its folder's CMakeLists.txt, a whole folder with zentry_library(... NO_UNITY).
option(ZENTRY_UNITY_LIBRARIES "Compile each library folder's sources in batches" ON)
set(ZENTRY_UNITY_BATCH_BYTES 300000 CACHE STRING "Bytes of source text at most in one batch of a unity build")
# A test source costs the compiler more per byte (the test framework's macros
# and mocks expand to much code): its batches are smaller.
set(ZENTRY_UNITY_TEST_BATCH_BYTES 200000 CACHE STRING "Bytes of test source text at most in one batch of a unity build")

# zentry_unity(<target> [BYTES <batch bytes>])
# Batches the target's sources (ZENTRY_UNITY_BATCH_BYTES unless given). A batch that fails to compile is followed by a
# note on the rule above (tools/unity-hint.sh runs the compiler), since the
# compiler itself reports a clash only as a redefinition or an ambiguity.
function(zentry_unity target)
  cmake_parse_arguments(ARG "" "BYTES" "" ${ARGN})
  if(NOT ARG_BYTES)
    set(ARG_BYTES ${ZENTRY_UNITY_BATCH_BYTES})
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(batch 0)
  set(bytes 0)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(c|cpp|cxx|cc)$")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    set(size 0)
    if(EXISTS ${path})
      file(SIZE ${path} size)
    endif()
    math(EXPR bytes "${bytes} + ${size}")
    if(bytes GREATER ARG_BYTES AND NOT bytes EQUAL size)
      math(EXPR batch "${batch} + 1")
      set(bytes ${size})
    endif()
    set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP b${batch})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  foreach(lang C CXX)
    set(launcher ${CMAKE_SOURCE_DIR}/tools/unity-hint.sh ${CMAKE_${lang}_COMPILER_LAUNCHER})
    set_target_properties(${target} PROPERTIES ${lang}_COMPILER_LAUNCHER "${launcher}")
  endforeach()
  # Batched sources are included files to the compiler, which would then warn
  # about every type kept in an anonymous namespace that a member refers to.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# zentry_library(<name> [NO_UNITY] [DEPENDS <targets>...]
#                [PACKAGES <imported targets>...] [EXCLUDE <sub-folders>...])
# One static library per folder, made of every .cpp in the folder (and its
# sub-folders but the excluded ones, which are libraries of their own).
# Headers are included as "folder/Name.h" from the tree's root.
function(zentry_library name)
  cmake_parse_arguments(ARG "NO_UNITY" "" "DEPENDS;PACKAGES;EXCLUDE" ${ARGN})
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
    if(ZENTRY_UNITY_LIBRARIES AND NOT ARG_NO_UNITY)
      zentry_unity(${name})
    endif()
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
  set_property(GLOBAL APPEND PROPERTY ZENTRY_PROGRAMS ${name})
endfunction()

# The GUI toolkit's headers cost a compile far more than the code that
# includes them (a dialog source: 1.7 s of 2.1 s in the sanitised build), so
# every library, program and test program whose link closure holds the
# toolkit and that compiles several translation units precompiles its most
# used headers once (0.4 s a source after a 6 s header build). A target of a
# few batches parses them a few times only: there the header build costs more
# than it saves, and it holds back the target's compiles until it is done, so
# it is made from ZENTRY_PCH_MIN_UNITS translation units up. The set is
# chosen at the end of configuring, when every folder has declared what it
# links and compiles, so a folder that starts using the toolkit needs nothing
# more.
set(ZENTRY_PCH_MIN_UNITS 6 CACHE STRING "Translation units from which a target precompiles the toolkit's headers")
set(ZENTRY_QT_CORE_HEADERS <QtCore/QObject> <QtCore/QString>)
set(ZENTRY_QT_WIDGETS_HEADERS ${ZENTRY_QT_CORE_HEADERS} <QtWidgets/QWidget> <QtWidgets/QDialog>)
# A test program's batches each parse the test framework, the standard
# library and most of the toolkit besides: its precompiled set holds them
# too, and pays from two translation units up.
set(ZENTRY_TEST_PCH_MIN_UNITS 2 CACHE STRING "Translation units from which a test program precompiles its common headers")
set(ZENTRY_TEST_PCH_HEADERS <gtest/gtest.h> <algorithm> <functional> <map> <memory> <string> <vector>)
set(ZENTRY_TEST_QT_WIDGETS_HEADERS <QtTest/QTest> <QtWidgets/QtWidgets>)
# The libraries and window test programs of the folders above settings (app,
# grid, trading, features) and the settings tests spend a sixth to a third of
# each batch parsing the same headers of the folders below them, which all of
# them link: those most of their batches include are precompiled too, once
# for the libraries and once for the test programs (each list holds the
# headers included by most batches of its kind, not the headers these
# include). In a precompiled header the compiler treats them as system
# headers; each is compiled with its warnings in its own folder. A header
# listed here that no longer exists or no longer compiles on its own fails
# that build: keep the lists to the tree's headers below
# ZENTRY_TREE_PCH_FROM and that folder's own.
set(ZENTRY_TREE_PCH_FROM settings)
set(ZENTRY_TREE_PCH_TEST_HEADERS
  NetUtils/ConnectionProxy.h
  NetUtils/KeyDirectory.h
  NetUtils/PackageBufferSettings.h
  actions/ActionKindRegistration.h
  actions/DealConfirmAction.h
  actions/DealPriceAction.h
  actions/DealSummaryAction.h
  actions/DealVolumeAction.h
  actions/FailedActionResult.h
  actions/HiddenTimerWnd.h
  actions/InstAttributesDataAction.h
  actions/MultiActionRecord.h
  actions/PriceDelAction.h
  actions/PriceInsAction.h
  actions/PriceUpdAction.h
  foundation/BitBucket.h
  foundation/StringConversions.h
  packages/InstrumentPropertiesCommand.h
  packages/InstrumentStatusPackages.h
  packages/NetPackageFactory.h
  packages/PostTradeNegotiationPackage.h
  packages/StaticDataLists.h
  packages/YouLaterAllocator.h
  platform/framework/Archive.h
  platform/gui/ComboBox.h
  platform/gui/Dialog.h
  platform/gui/DocTemplate.h
  platform/gui/Document.h
  platform/gui/GXGridView.h
  platform/gui/ImageList.h
  platform/gui/KeyTable.h
  platform/gui/QtWindow.h
  platform/threads/LoopMessageWindow.h
  platform/threads/ModalWait.h
  platform/windowing/Keyboard.h
  platform/windowing/Prompter.h
  platform/windowing/WindowAccess.h
  prices/registry/InstLocSubscriptionsUpdatedSubscriber.h
  prices/registry/InstPriceList.h
  prices/registry/ZentryServerActionProcessor.h
  records/DealRecord.h
  records/ManifestManagerImpl.h
  records/RecordExtensionMembers.h
  records/SerializationContext.h
  records/SerializerContainer.h
  session/ClientCore.h
  session/ClientInstLocSubscriptions.h
  session/ComsProgressPackage.h
  session/ConnectionRecord.h
  session/InstrumentSummary.h
  session/LinkChannelId.h
  session/OrdoSession.h
  session/OrdoSessionFactory.h
  session/QueryObject.h
  session/ServerSessionAccount.h
  session/SessionCaches.h
  session/SessionImpliedPrices.h
  session/SessionSettings.h
  session/UserInterfaceHooks.h
  session/ZQRecordReg.h
  session/ZentryInternalNotification.h
  settings/KBShortcutMapper.h
  settings/PersistableWindow.h
  settings/PriceColourSettings.h
  settings/ToolsOptionsManager.h
  settings/WorkspaceServices.h
  staticdata/instruments/InstCollectionListPackage.h
  staticdata/tradingdb/OrdoSessionTradingDB.h
  staticdata/tradingdb/UserRights.h
  ui/controls/MenuMgr.h
  ui/lists/KXListCtrl.h)
set(ZENTRY_TREE_PCH_LIBRARY_HEADERS
  actions/ActionVisitorImpl.h
  actions/LoggingAction.h
  foundation/StringConversions.h
  platform/framework/Archive.h
  platform/gui/ComboBox.h
  platform/gui/GXGridView.h
  platform/gui/ImageList.h
  platform/gui/KeyTable.h
  platform/gui/ListBox.h
  platform/gui/ModalLoops.h
  platform/gui/PropertySheet.h
  platform/gui/QtText.h
  platform/gui/Resources.h
  platform/gui/WidgetWindowAccess.h
  platform/gui/WinApp.h
  platform/windowing/Keyboard.h
  prices/OrdoSessionFactory.h
  prices/registry/ClientInstLocSubscriptions.h
  prices/registry/SubscribedInstLoc.h
  prices/registry/ZentryServerActionProcessor.h
  records/AttribValsCollection.h
  records/ManifestManagerImpl.h
  records/SerializationContext.h
  records/Serializer.h
  records/ZQRecord.h
  session/ClientInstLocSubscriptions.h
  session/ComsProgressPackage.h
  session/HiddenDataWnd.h
  session/InstrumentSummary.h
  session/LinkChannelId.h
  session/OrdoCollection.h
  session/OrdoSession.h
  session/ServerSessionAccount.h
  session/SessionCaches.h
  session/SessionTradingDB.h
  session/TraderSessionDirectory.h
  settings/CountdownWithdraw.h
  settings/KBShortcutMapper.h
  settings/ModalEditValidityCheck.h
  settings/PersistableWindow.h
  settings/PriceColourSettings.h
  settings/SettingsCommit.h
  settings/WorkspaceManager.h
  staticdata/tradingdb/ClientTradingDB.h
  ui/KitSessions.h
  ui/controls/MenuMgr.h
  ui/dialogs/NestedDlg.h
  ui/edits/EditColour.h
  ui/lists/KXListCtrl.h)

# Every target the given target links, directly or through others.
function(zentry_link_closure target out)
  set(seen ${${out}})
  get_target_property(type ${target} TYPE)
  set(links)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND links ${interface})
  endif()
  foreach(item IN LISTS links)
    if(item MATCHES "^\\$<LINK_ONLY:(.+)>$")
      set(item ${CMAKE_MATCH_1})
    endif()
    if(item IN_LIST seen)
      continue()
    endif()
    if(TARGET ${item})
      list(APPEND seen ${item})
      zentry_link_closure(${item} seen)
    elseif(item MATCHES "::")
      # A package's imported target found in another folder's scope.
      list(APPEND seen ${item})
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The number of C++ translation units the target compiles: its batches, the
# sources left out of them and the toolkit's generated meta-object source.
function(zentry_cxx_translation_units target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(unity ${target} UNITY_BUILD)
  get_target_property(automoc ${target} AUTOMOC)
  set(batches)
  set(count 0)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cxx|cc|C)$")
      continue()
    endif()
    get_source_file_property(skip ${source} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(batch ${source} TARGET_DIRECTORY ${target} UNITY_GROUP)
    if(unity AND NOT skip AND batch MATCHES "^b")
      list(APPEND batches ${batch})
    else()
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES batches)
  list(LENGTH batches batched)
  math(EXPR count "${count} + ${batched}")
  if(automoc)
    math(EXPR count "${count} + 1")
  endif()
  set(${out} ${count} PARENT_SCOPE)
endfunction()

# Sets <out> to whether no macro that both targets define on their command
# lines has different values in them.
function(zentry_defines_agree first second out)
  get_target_property(first_defines ${first} COMPILE_DEFINITIONS)
  get_target_property(second_defines ${second} COMPILE_DEFINITIONS)
  foreach(define IN LISTS first_defines)
    string(REGEX REPLACE "=.*" "" name "${define}")
    foreach(other IN LISTS second_defines)
      string(REGEX REPLACE "=.*" "" other_name "${other}")
      if(name STREQUAL other_name AND NOT define STREQUAL other)
        set(${out} FALSE PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

# zentry_share_precompiled_headers(<kind> <target>...)
# The targets (of a single translation unit or a few: the programs over the
# top folders, the program the tests drive) compile with the precompiled
# headers of their kind, library or test, that another target builds: they
# parse the same toolkit and tree headers as those targets' batches do (the
# program's main source took 10 to 27 s without them). They build none of
# their own; one whose defines or links differ from every builder of its kind
# compiles without.
function(zentry_share_precompiled_headers kind)
  set_property(GLOBAL APPEND PROPERTY ZENTRY_PCH_SHARERS_${kind} ${ARGN})
endfunction()

function(zentry_precompile_toolkit_headers)
  get_property(libraries GLOBAL PROPERTY ZENTRY_LIBRARIES)
  get_property(programs GLOBAL PROPERTY ZENTRY_PROGRAMS)
  get_property(test_programs GLOBAL PROPERTY ZENTRY_TEST_PROGRAMS)
  get_property(library_sharers GLOBAL PROPERTY ZENTRY_PCH_SHARERS_library)
  get_property(test_sharers GLOBAL PROPERTY ZENTRY_PCH_SHARERS_test)
  # The sharers come last: the targets whose header builds they use are
  # chosen by then.
  foreach(target IN LISTS libraries programs test_programs library_sharers test_sharers)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    set(closure)
    zentry_link_closure(${target} closure)
    # Test programs, and the libraries that hold the tree's headers in their
    # precompiled set, share one header build among targets of their kind:
    # it pays from two translation units up.
    set(kind)
    set(sharer FALSE)
    set(min_units ${ZENTRY_PCH_MIN_UNITS})
    if(target IN_LIST test_sharers)
      set(kind test)
      set(sharer TRUE)
    elseif(target IN_LIST library_sharers)
      set(kind library)
      set(sharer TRUE)
    elseif(target IN_LIST test_programs)
      set(kind test)
    elseif(target IN_LIST libraries AND ${ZENTRY_TREE_PCH_FROM} IN_LIST closure)
      set(kind library)
    endif()
    if(sharer)
      set(min_units 1)
    elseif(kind)
      set(min_units ${ZENTRY_TEST_PCH_MIN_UNITS})
    endif()
    zentry_cxx_translation_units(${target} units)
    if(units LESS ${min_units})
      continue()
    endif()
    set(headers)
    if(Qt6::Widgets IN_LIST closure)
      set(headers ${ZENTRY_QT_WIDGETS_HEADERS})
    elseif(Qt6::Core IN_LIST closure)
      set(headers ${ZENTRY_QT_CORE_HEADERS})
    endif()
    if(kind STREQUAL "test")
      if(GTest::gtest IN_LIST closure OR GTest::gtest_main IN_LIST closure OR gtest IN_LIST closure
         OR gtest_main IN_LIST closure)
        list(APPEND headers ${ZENTRY_TEST_PCH_HEADERS})
      endif()
      if(Qt6::Widgets IN_LIST closure AND Qt6::Test IN_LIST closure)
        list(APPEND headers ${ZENTRY_TEST_QT_WIDGETS_HEADERS})
      endif()
    endif()
    if(kind AND ${ZENTRY_TREE_PCH_FROM} IN_LIST closure)
      string(TOUPPER ${kind} list)
      foreach(header IN LISTS ZENTRY_TREE_PCH_${list}_HEADERS)
        list(APPEND headers "\"${header}\"")
      endforeach()
    endif()
    if(headers)
      # Targets of a kind and of like links precompile the same headers with
      # the same flags: the first of them builds the header, the others use
      # its build (seven window test programs built the toolkit's header
      # each, 12 s of processor time apiece). A target defining a macro the
      # first one defines otherwise would not match that build and makes its
      # own.
      set(owner)
      if(kind)
        string(MD5 key "${kind};${headers}")
        foreach(candidate IN LISTS pch_owners_${key})
          zentry_defines_agree(${candidate} ${target} agree)
          # A header build is used only by a source that defines every macro
          # it was built with.
          if(agree AND sharer)
            get_target_property(built_with ${candidate} COMPILE_DEFINITIONS)
            get_target_property(defined ${target} COMPILE_DEFINITIONS)
            foreach(define IN LISTS built_with)
              if(built_with AND NOT define IN_LIST defined)
                set(agree FALSE)
              endif()
            endforeach()
          endif()
          if(agree)
            set(owner ${candidate})
            break()
          endif()
        endforeach()
      endif()
      if(owner)
        target_precompile_headers(${target} REUSE_FROM ${owner})
      elseif(sharer)
        continue()
      else()
        if(kind)
          list(APPEND pch_owners_${key} ${target})
        endif()
        # Headers of C++ sources only; inside the expression a '>' is written
        # $<ANGLE-R>.
        list(TRANSFORM headers REPLACE ">$" "$<ANGLE-R>")
        list(JOIN headers "$<SEMICOLON>" joined)
        target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${joined}>")
      endif()
      # ccache caches sources compiled against a precompiled header only
      # when it leaves the header's defines and time stamps aside (and, with
      # clang, when the header carries no time stamp).
      if(CCACHE_PROGRAM)
        if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
          target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
        endif()
        get_target_property(launcher ${target} CXX_COMPILER_LAUNCHER)
        if(NOT launcher)
          set(launcher ${CCACHE_PROGRAM})
        endif()
        list(FIND launcher ${CCACHE_PROGRAM} at)
        list(INSERT launcher ${at} env
          CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime)
        set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
      endif()
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL zentry_precompile_toolkit_headers)
