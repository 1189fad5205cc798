#!/usr/bin/env bash
# The include-floor check on small planted trees: each case plants one file and
# says whether the check must refuse it, and which line it must name.
set -uo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
# case NAME EXPECT(pass|fail) FILE INCLUDE-LINE
case_() {
  local name=$1 expect=$2 file=$3 include=$4
  local tree=$work/$name
  mkdir -p "$tree/platform/system" "$(dirname "$tree/$file")"
  printf '#pragma once\n' > "$tree/platform/system/win32.h"
  printf '#include "platform/system/win32.h"\n%s\nint x;\n' "$include" > "$tree/$file"
  local out rc
  out=$(bash "$check" "$tree" 2>&1); rc=$?
  if [ "$expect" = pass ] && [ $rc -ne 0 ]; then
    echo "FAIL $name: refused a sound include: $out"; failed=$((failed + 1))
  elif [ "$expect" = fail ] && { [ $rc -ne 1 ] || [[ $out != *"$file:2: "* ]]; }; then
    echo "FAIL $name: rc $rc, expected a refusal naming $file:2: $out"; failed=$((failed + 1))
  fi
}

case_ down_include          pass graphics/Image.cpp      '#include "base/Common.h"'
case_ same_floor            pass resources/Res.cpp       '#include "audio/SoundManager.h"'
case_ hub_header            pass graphics/Font.cpp       '#include "app/LumoAppBase.h"'
case_ game_hub_header       pass quest/Quest.cpp         '#include "game/GameApp.h"'
case_ hub_creates_framework pass app/LumoAppStartup.cpp  '#include "widgets/WidgetManager.h"'
case_ hub_any_file_creates   pass app/HTTPTransfer.cpp    '#include "resources/ResourceManager.h"'
case_ base_hub_header       pass base/Debug.cpp          '#include "app/LumoAppBase.h"'
case_ standard_header       pass game/Book.cpp           '#include <cstdio>'
case_ host_in_platform      pass platform/system/files.cpp      '#include <sys/stat.h>'
case_ outside_folders       pass tools/make.cpp          '#include <unistd.h>'
case_ game_book_down        pass game/book/PageKeys.cpp  '#include "game/dialogs/Pause.h"'
case_ game_side_by_side     pass game/seams/Quest.cpp    '#include "game/config/GameScreen.h"'
case_ game_object_top       pass game/GameAppPages.cpp   '#include "game/book/Page.h"'
case_ game_hub_inside       pass game/panel/MainPanel.cpp '#include "game/GameApp.h"'
case_ graphics_up_widgets   fail graphics/SysFont.cpp    '#include "widgets/WidgetManager.h"'
case_ platform_up_resources fail platform/music.cpp      '#include "resources/PakFile.h"'
case_ game_up_quest         fail game/Page.cpp           '#include "quest/Quest.h"'
case_ hub_not_above_game    fail app/LumoAppQuest.cpp    '#include "quest/Quest.h"'
case_ panel_up_book         fail game/panel/MainPanel.cpp '#include "game/book/Page.h"'
case_ scenes_up_dialogs     fail game/scenes/UCD.cpp     '#include "game/dialogs/Pause.h"'
case_ panel_up_scenes       fail game/panel/MainPanelDraw.cpp '#include "game/scenes/UCD.h"'
case_ player_up_panel       fail game/player/SaveGame.cpp '#include "game/panel/MainPanel.h"'
case_ seams_up_game_object  fail game/seams/Widget.cpp   '#include "game/Loading.h"'
case_ game_unknown_folder   fail game/extras/Album.cpp   '#include "game/config/GameScreen.h"'
case_ game_into_unknown     fail game/book/Page.cpp      '#include "game/extras/Album.h"'
case_ base_up_graphics      fail base/Common.cpp         '#include "graphics/Image.h"'
case_ base_named_like_hub   fail base/LumoAppTools.cpp   '#include "widgets/WidgetManager.h"'
case_ graphics_up_hub_folder fail graphics/Font.cpp      '#include "app/HTTPTransfer.h"'
case_ audio_up_hub_folder   fail audio/Music.cpp         '#include "app/CrashCatcher.h"'
case_ posix_outside         fail base/Folders.cpp         '#include <unistd.h>'
case_ unwinding_outside     fail app/CrashCatcher.cpp    '#include <ucontext.h>'
case_ sys_outside           fail game/player/Files.cpp   '#include <sys/stat.h>'
case_ signals_outside       fail app/Crash.cpp           '#  include <csignal>'
case_ sdl_outside           fail widgets/Widget.h        '#include <SDL2/SDL.h>'
case_ sdl_plain_outside     fail audio/Sound.cpp         '#include <SDL.h>'
case_ climbs_by_relative    fail graphics/A.cpp          '#include "../widgets/WidgetManager.h"'
case_ relative_inside       fail game/book/Page.cpp      '#include "../GameApp.h"'
case_ angle_brackets_up     fail graphics/A.cpp          '#include <widgets/WidgetManager.h>'
case_ angle_brackets_down   fail game/Book.cpp           '#include <base/Common.h>'
case_ angle_host_with_slash pass platform/system/s.cpp   '#include <sys/stat.h>'

# folder NAME EXPECT(pass|fail) FILE...: a tree with the product's one file and
# the files given; a refusal must name the folder.
folder_() {
  local name=$1 expect=$2; shift 2
  local tree=$work/$name file
  mkdir -p "$tree/platform/system"
  printf '#pragma once\n' > "$tree/platform/system/win32.h"
  for file in "$@"; do
    mkdir -p "$(dirname "$tree/$file")"
    printf 'int x;\n' > "$tree/$file"
  done
  local out rc top=${1%%/*}
  out=$(bash "$check" "$tree" 2>&1); rc=$?
  if [ "$expect" = pass ] && [ $rc -ne 0 ]; then
    echo "FAIL $name: refused a sound tree: $out"; failed=$((failed + 1))
  elif [ "$expect" = fail ] && { [ $rc -ne 1 ] || [[ $out != *"$top/: "* ]]; }; then
    echo "FAIL $name: rc $rc, expected a refusal naming $top/: $out"; failed=$((failed + 1))
  fi
}

folder_ unknown_folder        fail net/Peer.h
folder_ unknown_folder_deep   fail extras/album/Album.cpp
folder_ beside_the_product    pass tests/a_test.cpp bench/a_bench.cpp fuzz/a_fuzz.cpp tools/make.cpp
folder_ build_folders         pass build/units/unit_0.cpp build-asan/x.c
folder_ configured_elsewhere  pass out/CMakeCache.txt out/units/unit_0.cpp
folder_ no_sources            pass docs/notes.txt

if [ $failed -ne 0 ]; then
  echo "$failed case(s) failed"
  exit 1
fi
echo "every planted case judged as expected"
