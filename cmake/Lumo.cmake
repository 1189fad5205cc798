# Helpers shared by the folders' CMakeLists.

set(LUMO_WARNINGS -Wall -Wextra)
if(LUMO_WERROR)
  list(APPEND LUMO_WARNINGS -Werror)
endif()

set(LUMO_LIBRARIES "" CACHE INTERNAL "")
set(LUMO_EXTERNAL_LIBS "" CACHE INTERNAL "")

# lumo_library(name [LIBS external...])
# A static library of every .cpp/.c below the calling folder.
function(lumo_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT srcs)
    # No sources yet: an empty translation unit keeps the target real.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "namespace { [[maybe_unused]] int kEmpty; }\n")
    endif()
    set(srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${LUMO_WARNINGS})
  target_link_libraries(${name} PUBLIC Threads::Threads ${ARG_LIBS})
  set(LUMO_LIBRARIES ${LUMO_LIBRARIES} ${name} CACHE INTERNAL "")
  set(LUMO_EXTERNAL_LIBS ${LUMO_EXTERNAL_LIBS} ${ARG_LIBS} CACHE INTERNAL "")
endfunction()

# lumo_test_compile(target): how test programs compile. The tests' own code is
# mostly assertions around calls into the (optimised) framework: unoptimised and
# compiled a few files at a time, it builds several times faster, above all
# under the sanitizers.
# The names in one test file's unnamed namespace must differ from those of the
# files beside it (batches follow the folder's file order). SEPARATE compiles
# each file on its own.
function(lumo_test_compile target)
  cmake_parse_arguments(ARG "SEPARATE" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE ${LUMO_WARNINGS} -O0)
  if(NOT ARG_SEPARATE)
    # In a unity file every source is an included one: a test's fixture in an
    # unnamed namespace is as it should be there.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()

# lumo_test_folder(folder shards): one GoogleTest program of every .cpp in
# tests/<folder>, run by CTest as `shards` processes, each taking its share of
# the program's tests (a process per test would cost more than most tests).
function(lumo_test_folder folder shards)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  set(exe ${folder}_tests)
  add_executable(${exe} ${srcs})
  lumo_test_compile(${exe})
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${exe} PRIVATE lumo_all lumo_testsupport GTest::gtest GTest::gmock)
  lumo_test_shards(${exe} ${shards})
endfunction()

# lumo_test_shards(exe shards): CTest runs the test program as `shards`
# processes (exe.1 ... exe.N), GoogleTest's sharding giving each its tests.
# Only failures are printed. The test main sets the drivers and the LUMO_*
# folders (see tests/CMakeLists.txt) and gives each test a fresh home folder.
function(lumo_test_shards exe shards)
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    math(EXPR n "${i} + 1")
    add_test(NAME ${exe}.${n} COMMAND ${exe} --gtest_brief=1
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${exe}.${n} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}"
      TIMEOUT 1500)
  endforeach()
endfunction()
