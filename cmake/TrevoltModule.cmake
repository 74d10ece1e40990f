# The shared corpus runner of the fuzz entry points (a main() that feeds them files and
# mutations), for add_executable(x fuzz_entry.cpp ${TREVOLT_FUZZ_CORPUS_MAIN}).
set(TREVOLT_FUZZ_CORPUS_MAIN "${CMAKE_CURRENT_LIST_DIR}/../tests/fuzz/RunCorpus.cpp")

# Helpers shared by every module's CMakeLists.txt.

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

# trevolt_add_tests(NAME name LABEL label SOURCES a.cpp ... LIBS lib ... [ENVIRONMENT VAR=value ...])
# Builds one GoogleTest executable and registers each of its tests with CTest under the label.
function(trevolt_add_tests)
  cmake_parse_arguments(T "" "NAME;LABEL" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_compile_definitions(${T_NAME} PRIVATE TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
                                               TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  include(GoogleTest)
  set(env QT_QPA_PLATFORM=offscreen ${T_ENVIRONMENT})
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "${env}")
endfunction()
