# Builds the sample book: run by the build as a script (cmake -P) whenever a
# tool or a source in data/ changes. The sample folder is made afresh, so a
# file removed from data/ leaves the sample too; then it is packed.
#
# Variables: SAMPLE_DIR, SCRATCH_DIR, DATA_DIR, DATA_FILES (';'-list relative to
# DATA_DIR), PAK, MAKESAMPLE, MAKEFONT, MAKEOGG, PAKBUILD, FONT_REGULAR, FONT_BOLD.

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "sample: '${ARGN}' failed: ${result}")
  endif()
endfunction()

file(REMOVE_RECURSE ${SAMPLE_DIR} ${SCRATCH_DIR})
file(MAKE_DIRECTORY ${SAMPLE_DIR}/fonts ${SAMPLE_DIR}/music ${SCRATCH_DIR})

run(${MAKESAMPLE} ${SAMPLE_DIR} ${SCRATCH_DIR} ${FONT_REGULAR} ${FONT_BOLD})

# The five image fonts: name, face, pixel size, point size.
foreach(font "sans13;${FONT_REGULAR};13;13" "sans13b;${FONT_BOLD};13;13" "sans18;${FONT_REGULAR};18;18"
             "sans22;${FONT_REGULAR};22;22" "sans24;${FONT_BOLD};24;24")
  list(GET font 0 name)
  list(GET font 1 face)
  list(GET font 2 pixels)
  list(GET font 3 points)
  run(${MAKEFONT} ${face} ${SAMPLE_DIR}/fonts ${name} ${pixels} ${points})
endforeach()

# The music loops, each with its own fixed stream serial.
run(${MAKEOGG} ${SCRATCH_DIR}/menu.wav ${SAMPLE_DIR}/music/menu.ogg 7101)
run(${MAKEOGG} ${SCRATCH_DIR}/comix.wav ${SAMPLE_DIR}/music/comix.ogg 7103)
run(${MAKEOGG} ${SCRATCH_DIR}/greenhouse.wav ${SAMPLE_DIR}/music/greenhouse.ogg 7105)

foreach(file ${DATA_FILES})
  get_filename_component(dir ${file} DIRECTORY)
  file(COPY ${DATA_DIR}/${file} DESTINATION ${SAMPLE_DIR}/${dir})
endforeach()

run(${PAKBUILD} ${SAMPLE_DIR} ${PAK})

# The ambient-sound descriptions are read from disk beside the game, not from the pack.
get_filename_component(game_dir ${PAK} DIRECTORY)
file(REMOVE_RECURSE ${game_dir}/environmental)
file(GLOB ambient_descriptions ${SAMPLE_DIR}/environmental/*.ini)
if(ambient_descriptions)
  file(COPY ${ambient_descriptions} DESTINATION ${game_dir}/environmental)
endif()
