# Helpers shared by every module's CMakeLists.txt.

# The shared corpus runner of the fuzz entry points (a main() that feeds them files and
# mutations). trevolt_add_fuzz below uses it; a target of its own may add it as a source.
set(TREVOLT_FUZZ_CORPUS_MAIN "${CMAKE_CURRENT_LIST_DIR}/../tests/fuzz/RunCorpus.cpp")
set(TREVOLT_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
# The sanitized copies are optimized as the sanitizers' makers advise (-O1): about a tenth
# less compile time than -O2, and their tests run about as fast.
set(TREVOLT_SANITIZED_OPTIMIZATION $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
# Test programs' own sources are optimized less than the libraries they test: the time
# goes to the libraries, and -O1 compiles a test unit in about a seventh less CPU time.
set(TREVOLT_TEST_OPTIMIZATION $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
# A test program's sources are compiled a few at a time as one unit (CMake's unity build):
# most of a test file's compile time goes to the same Qt and GoogleTest headers. Off
# (-DTREVOLT_UNITY_TESTS=OFF), each file compiles alone, which suits editing one test over
# and over. A batch is one unit: helpers of different test files of a program need
# different names.
option(TREVOLT_UNITY_TESTS "Compile each test program's sources in batches" ON)

# Adds every immediate subfolder of the current folder that has a CMakeLists.txt.
function(trevolt_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# trevolt_folder_labels(out): the CTest labels of tests defined in the current folder: the
# names of the folders on its path from the repository root (platform/wm gives "platform"
# and "wm"), so `ctest -L wm` runs one folder and `ctest -L platform` the whole module.
function(trevolt_folder_labels out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" ";" labels "${rel}")
  set(${out} ${labels} PARENT_SCOPE)
endfunction()

# trevolt_label_tests(test ...): gives tests made with add_test() the folder's labels.
function(trevolt_label_tests)
  trevolt_folder_labels(labels)
  set_tests_properties(${ARGN} PROPERTIES LABELS "${labels}")
endfunction()

# trevolt_add_tests(NAME name SOURCES a.cpp ... LIBS lib ... [GUI] [SEPARATE]
#                   [ENVIRONMENT VAR=value ...] [FIXTURE name])
# Builds one GoogleTest executable and registers each of its tests with CTest, labelled by
# the folder's path (trevolt_folder_labels). GUI: every test of the program runs with a
# QGuiApplication (offscreen), made by the shared test main of tests/gui; for a fresh
# application per test use the fixture in tests/gui/GuiApplication.h instead. LABEL, when
# given, must be one of the folder names. FIXTURE: every test requires that CTest fixture.
# SEPARATE: each source compiles alone, never in a batch (TREVOLT_UNITY_TESTS), for
# programs whose files give their own helpers the same names. RESOURCE_LOCK: no two of its
# tests (nor of others naming the same lock) run at once.
function(trevolt_add_tests)
  cmake_parse_arguments(T "GUI;SEPARATE" "NAME;LABEL;FIXTURE;RESOURCE_LOCK" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  trevolt_folder_labels(labels)
  if(T_LABEL AND NOT T_LABEL IN_LIST labels)
    message(FATAL_ERROR "${T_NAME}: label '${T_LABEL}' is not a folder name of ${labels}")
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_GUI)
    set(main test_gui_main)
  else()
    set(main GTest::gtest_main)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest ${main} GTest::gmock Threads::Threads)
  target_compile_definitions(${T_NAME} PRIVATE TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
                                               TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  target_compile_options(${T_NAME} PRIVATE ${TREVOLT_TEST_OPTIMIZATION})
  if(TREVOLT_UNITY_TESTS AND NOT T_SEPARATE)
    set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # A fixture in a test file's anonymous namespace is fine; GCC warns about it only
      # because the batch, not the test file, is the unit it compiles.
      target_compile_options(${T_NAME} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
  include(GoogleTest)
  # The labels go on the folder (every test defined in it gets them): a list passed through
  # gtest_discover_tests' PROPERTIES would be split into separate property names.
  set_property(DIRECTORY APPEND PROPERTY LABELS ${labels})
  set(properties ENVIRONMENT QT_QPA_PLATFORM=offscreen)
  if(T_FIXTURE)
    list(APPEND properties FIXTURES_REQUIRED ${T_FIXTURE})
  endif()
  if(T_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
  if(T_ENVIRONMENT)
    # For the same reason the whole environment is set by a script CTest reads after the
    # discovered tests, where the list stays one value.
    set(env QT_QPA_PLATFORM=offscreen ${T_ENVIRONMENT})
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_environment.cmake)
    file(WRITE ${script}
      "if(${T_NAME}_TESTS)\n  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES ENVIRONMENT [==[${env}]==])\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
  endif()
endfunction()

# trevolt_add_fuzz(NAME name ENTRY entry.cpp CORPUS folder
#                  [LIBS lib ...] [ARGS runner-option ...]
#                  [SANITIZED_SOURCES src ...] [SANITIZED_LIBS lib ...] [ASAN_ARGS option ...]
#                  [ASAN_SHARDS n] [TIMEOUT seconds])
# One fuzz entry point (LLVMFuzzerTestOneInput, optionally LLVMFuzzerInitialize and
# LLVMFuzzerCustomMutator) on the shared corpus runner:
# - executable <name> (ENTRY + runner, linked with LIBS) and test <name>_corpus, which
#   runs every file of CORPUS once and then the runner options in ARGS (--mutations N,
#   --only .EXT, --skip .EXT);
# - with SANITIZED_SOURCES (the reader's own sources): executable and test <name>_asan,
#   the same run with those sources, the entry and the runner compiled under
#   AddressSanitizer and UndefinedBehaviorSanitizer, linked with SANITIZED_LIBS, run with
#   ASAN_ARGS when given (a sanitized run can afford more mutations), else ARGS; with
#   ASAN_SHARDS n, that run is n tests <name>_asan_<k>of<n>, each a share of it (their
#   names in <name>_asan_tests). The sanitized sources are compiled once, into the object
#   library <name>_asan_objects of the first entry point that names them, which every
#   later one with the same sources and libraries shares;
# - with clang as the compiler: <name>_libfuzzer, a libFuzzer binary of the same sources
#   (a developer tool, not a test).
# Tests get the folder's labels.
function(trevolt_add_fuzz)
  cmake_parse_arguments(F "" "NAME;ENTRY;CORPUS;TIMEOUT;ASAN_SHARDS" "LIBS;ARGS;ASAN_ARGS;SANITIZED_SOURCES;SANITIZED_LIBS"
                        ${ARGN})
  if(NOT F_NAME OR NOT F_ENTRY OR NOT F_CORPUS)
    message(FATAL_ERROR "trevolt_add_fuzz needs NAME, ENTRY and CORPUS")
  endif()
  get_filename_component(corpus ${F_CORPUS} ABSOLUTE)
  # The runner is compiled once, plain and sanitized, for every entry point.
  if(NOT TARGET trevolt_fuzz_runner)
    add_library(trevolt_fuzz_runner OBJECT ${TREVOLT_FUZZ_CORPUS_MAIN})
    add_library(trevolt_fuzz_runner_asan OBJECT ${TREVOLT_FUZZ_CORPUS_MAIN})
    target_compile_options(trevolt_fuzz_runner_asan PUBLIC ${TREVOLT_SANITIZERS})
    target_link_options(trevolt_fuzz_runner_asan PUBLIC ${TREVOLT_SANITIZERS})
  endif()
  add_executable(${F_NAME} ${F_ENTRY})
  target_link_libraries(${F_NAME} PRIVATE trevolt_fuzz_runner ${F_LIBS})
  add_test(NAME ${F_NAME}_corpus COMMAND ${F_NAME} ${F_ARGS} ${corpus})
  set(tests ${F_NAME}_corpus)
  if(F_SANITIZED_SOURCES)
    set(sources)
    foreach(source IN LISTS F_SANITIZED_SOURCES)
      get_filename_component(source ${source} ABSOLUTE)
      list(APPEND sources ${source})
    endforeach()
    string(SHA1 key "${sources};${F_SANITIZED_LIBS}")
    get_property(objects GLOBAL PROPERTY TREVOLT_SANITIZED_${key})
    if(NOT objects)
      set(objects ${F_NAME}_asan_objects)
      add_library(${objects} OBJECT ${sources})
      target_compile_options(${objects} PUBLIC ${TREVOLT_SANITIZERS} ${TREVOLT_SANITIZED_OPTIMIZATION})
      target_link_options(${objects} PUBLIC ${TREVOLT_SANITIZERS})
      target_link_libraries(${objects} PUBLIC ${F_SANITIZED_LIBS})
      set_property(GLOBAL PROPERTY TREVOLT_SANITIZED_${key} ${objects})
    endif()
    add_executable(${F_NAME}_asan ${F_ENTRY})
    target_link_libraries(${F_NAME}_asan PRIVATE trevolt_fuzz_runner_asan ${objects})
    if(NOT F_ASAN_ARGS)
      set(F_ASAN_ARGS ${F_ARGS})
    endif()
    # A long sanitized run is split into shares that run side by side.
    if(F_ASAN_SHARDS GREATER 1)
      foreach(share RANGE 1 ${F_ASAN_SHARDS})
        add_test(NAME ${F_NAME}_asan_${share}of${F_ASAN_SHARDS}
                 COMMAND ${F_NAME}_asan ${F_ASAN_ARGS} --shard ${share}/${F_ASAN_SHARDS} ${corpus})
        list(APPEND asan_tests ${F_NAME}_asan_${share}of${F_ASAN_SHARDS})
      endforeach()
    else()
      add_test(NAME ${F_NAME}_asan COMMAND ${F_NAME}_asan ${F_ASAN_ARGS} ${corpus})
      set(asan_tests ${F_NAME}_asan)
    endif()
    set_tests_properties(${asan_tests} PROPERTIES
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0")
    set(${F_NAME}_asan_tests ${asan_tests} PARENT_SCOPE)
    list(APPEND tests ${asan_tests})
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      add_executable(${F_NAME}_libfuzzer ${F_ENTRY} ${F_SANITIZED_SOURCES})
      target_compile_options(${F_NAME}_libfuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
      target_link_options(${F_NAME}_libfuzzer PRIVATE -fsanitize=fuzzer,address,undefined)
      target_link_libraries(${F_NAME}_libfuzzer PRIVATE ${F_SANITIZED_LIBS})
    endif()
  endif()
  trevolt_label_tests(${tests})
  if(F_TIMEOUT)
    set_tests_properties(${tests} PROPERTIES TIMEOUT ${F_TIMEOUT})
  endif()
endfunction()
