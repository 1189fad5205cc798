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

# lumo_test_folder(folder): one GoogleTest program of every .cpp in tests/<folder>.
function(lumo_test_folder folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  set(exe ${folder}_tests)
  add_executable(${exe} ${srcs})
  target_compile_options(${exe} PRIVATE ${LUMO_WARNINGS})
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${exe} PRIVATE lumo_all lumo_testsupport GTest::gtest GTest::gmock)
  # The test main sets the drivers and the LUMO_* folders (see tests/CMakeLists.txt).
  gtest_discover_tests(${exe}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
