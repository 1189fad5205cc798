# Helpers shared by the folders' CMakeLists.

set(LUMO_WARNINGS -Wall -Wextra)
if(LUMO_WERROR)
  list(APPEND LUMO_WARNINGS -Werror)
endif()

set(LUMO_LIBRARIES "" CACHE INTERNAL "")

# The framework's files that a unity build compiles alone (see lumo_library):
# their file-local names clash with a neighbour's. A name ending in / stands
# for every file below that folder (the script commands share their names).
set(LUMO_UNITY_ALONE
  base/CrashReport.cpp
  base/DemoFile.cpp
  game/book/PageButtons.cpp
  game/book/PageDraw.cpp
  game/book/PageSheets.cpp
  game/book/PageTurn.cpp
  game/book/PageUpdate.cpp
  game/dialogs/Pause.cpp
  game/dialogs/SlideInPanel.cpp
  game/panel/MainPanelBoards.cpp
  minigames/MGMemento.cpp
  minigames/logic/MgLogicRoad.cpp
  platform/sound/music_fmod.cpp
  platform/video/d3d_device.cpp
  platform/video/x11_title_bars.cpp
  platform/user/x11_message_box.cpp
  platform/user/user_windows.cpp
  platform/system/version_info.cpp
  quest/QuestDraw.cpp
  quest/QuestMotion.cpp
  quest/commands/
)
set(LUMO_EXTERNAL_LIBS "" CACHE INTERNAL "")

# lumo_unity(target): the target's C++ files compile eight to a unit (the
# headers are parsed once for all eight), in the order given. A unit is a
# generated file that includes its files by their path from the checkout's
# root, so that it reads the same in any checkout and the compiler cache serves
# it there. Compiled alone: a file with flags or definitions of its own, one
# outside the checkout, and the framework's files in LUMO_UNITY_ALONE.
# The units are made at the end of the calling folder's CMakeLists, once the
# files' own flags are set.
function(lumo_unity target)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL lumo_unity_units [[${target}]])")
endfunction()

# Writes the files of `batch` as the target's next unit.
macro(lumo_unity_unit)
  list(LENGTH units n)
  set(text "/* Generated: a unit of ${target}'s files. */\n")
  foreach(rel ${batch})
    string(APPEND text "#include \"${rel}\"\n")
  endforeach()
  # Written only when it changes (no rebuild otherwise).
  file(CONFIGURE OUTPUT ${folder}/unit_${n}.cpp CONTENT "${text}" @ONLY)
  list(APPEND units ${folder}/unit_${n}.cpp)
  set(batch "")
endmacro()

function(lumo_unity_units target)
  get_target_property(srcs ${target} SOURCES)
  set(kept "")
  set(batch "")
  set(units "")
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_units)
  foreach(src ${srcs})
    get_filename_component(path ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${path})
    file(RELATIVE_PATH built ${PROJECT_BINARY_DIR} ${path})
    get_source_file_property(options ${path} COMPILE_OPTIONS)
    get_source_file_property(definitions ${path} COMPILE_DEFINITIONS)
    set(alone ON)
    if(path MATCHES "\\.cpp$" AND NOT rel MATCHES "^\\.\\./" AND built MATCHES "^\\.\\./"
       AND NOT options AND NOT definitions)
      set(alone OFF)
      foreach(name ${LUMO_UNITY_ALONE})
        string(FIND "${rel}" "${name}" at)
        if(rel STREQUAL name OR (name MATCHES "/$" AND at EQUAL 0))
          set(alone ON)
        endif()
      endforeach()
    endif()
    if(alone)
      list(APPEND kept ${src})
    else()
      list(APPEND batch ${rel})
      list(LENGTH batch size)
      if(size EQUAL 8)
        lumo_unity_unit()
      endif()
    endif()
  endforeach()
  if(batch)
    lumo_unity_unit()
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${units})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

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
  if(LUMO_UNITY)
    lumo_unity(${name})
  endif()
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
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Tests index the key and glyph tables by character constants ('A').
    target_compile_options(${target} PRIVATE -Wno-char-subscripts)
  endif()
  if(NOT ARG_SEPARATE)
    # In a unity file every source is an included one: a test's fixture in an
    # unnamed namespace is as it should be there.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    lumo_unity(${target})
  endif()
endfunction()

# lumo_test_folder(folder shards): one GoogleTest program of every .cpp in
# tests/<folder> and its subfolders, run by CTest as `shards` processes, each taking its share of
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
  # A folder's shared test headers sit at its root, for the tests in its
  # subfolders (tests/game/book/ and tests/game/BookTestSupport.h).
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}
                             ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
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
