#!/usr/bin/env bash
# Hostile and broken scripts on the real game, as a player meets them: each
# case is the sample book with a line of the logo page's script (and lines of
# its start-up script, and files beside it), packed and played under Xvfb
# (1024x768x24, no window manager) by a player whose save is written
# (x_player). The logo page stays (its end is taken out of the copy), so a
# case that runs every frame goes on for the whole run. frame_probe.so times
# the frames (the main thread's wall and CPU time between two input polls)
# and answers each box with its Return default. After RUN seconds the game
# gets SIGTERM; the row gives the time until it ended.
#   bench/x/script_cases.sh BUILD_DIR [CASE...]
# LUMO_BENCH_DISPLAY names the display (default :220), LUMO_BENCH_CASE_SECONDS
# the run (default 8), LUMO_BENCH_X_PLAYER the x_player program, LUMO_BENCH_CPU pins the game to cores (taskset list).
set -uo pipefail

dir=$(cd "$1" && pwd)
shift
src=$(cd "$(dirname "$0")" && pwd)
game="$dir/main/game"
# The player's save (x_player; LUMO_BENCH_X_PLAYER names it in another build).
xp=${LUMO_BENCH_X_PLAYER:-$dir/bench/x_player}
display=${LUMO_BENCH_DISPLAY:-:220}
seconds=${LUMO_BENCH_CASE_SECONDS:-8}
work=$(mktemp -d)

cc -shared -fPIC -O2 -o "$work/frame_probe.so" "$src/frame_probe.c" -ldl || exit 1
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -br >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
export DISPLAY=$display SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER

pin=()
[ -n "${LUMO_BENCH_CPU:-}" ] && command -v taskset >/dev/null && pin=(taskset -c "$LUMO_BENCH_CPU")

# The files the cases use, made once.
files="$work/files"
mkdir -p "$files"
python3 - "$files" "$dir/sample/particles/sparkle.xml" <<'EOF'
import struct, sys, zlib, wave
out, sparkle = sys.argv[1], sys.argv[2]
def png(path, side):
    # One bit a pixel, every pixel black.
    row = b"\0" + b"\0" * (side // 8)
    data = zlib.compress(row * side, 9)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 1, 0, 0, 0, 0)) +
                chunk(b"IDAT", data) + chunk(b"IEND", b""))
png(out + "/big8k.png", 8192)
png(out + "/big2k.png", 2048)
# 25 minutes of stereo silence at 44.1 kHz.
with wave.open(out + "/sil.wav", "wb") as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
    second = b"\0" * 44100 * 4
    for _ in range(25 * 60):
        w.writeframes(second)
text = open(sparkle).read()
start = text.index("<ParticleEmitter>")
end = text.index("</ParticleEmitter>") + len("</ParticleEmitter>")
with open(out + "/bigps2.xml", "w") as f:
    f.write(text[:start] + text[start:end] * 2000 + text[end:])
EOF
"$dir/tools/makeogg" "$files/sil.wav" "$files/sil.ogg" 7 >/dev/null || exit 1
rm -f "$files/sil.wav"
# An opener of links that only counts its starts.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$1" >>%s/links.txt\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

rep() { python3 -c "import sys; print(sys.argv[1] * int(sys.argv[2]), end='')" "$1" "$2"; }
seq_lines() { # FORMAT COUNT: the format with NNNN = 0000..COUNT-1
  python3 -c "import sys; [print(sys.argv[1].replace('NNNN', '%04d' % i)) for i in range(int(sys.argv[2]))]" "$1" "$2"
}

# case NAME: sets line (the logo script's line 4), init (start-up lines), extra (files to copy in).
setup_case() {
  line="" init="" extra=()
  local loop_a='[let {i = 0}][while {i < 100000}]' loop_b='[let {i = i + 1}][endw]'
  case $1 in
  control) line="" ;;
  F1-post) line="$loop_a[post $(rep d 60000)]$loop_b" ;;
  F1-delay) line="[let {i = 0}][while {i < 20000}][delay 100000 post $(rep d 20000)]$loop_b" ;;
  F2-to_front)
    init=$(seq_lines "[make $(rep n 9996)NNNN]" 1000)
    line="$loop_a[to_front $(rep n 9996)0500]$loop_b" ;;
  F2-init) init=$(seq_lines "[make $(rep n 9996)NNNN]" 1000) ;;
  F2-sound)
    init=$(seq_lines "[load_sound quests/room1/chime as $(rep s 9996)NNNN]" 1000)
    line="$loop_a[stop_sound $(rep s 9996)0999]$loop_b" ;;
  F3-load8k) extra=(big8k.png) line="[once][load big8k as a][endo]" ;;
  F3-reload8k) extra=(big8k.png) line="[once][reload big8k as a][reload big8k as b][reload big8k as c][reload big8k as d][endo]" ;;
  F3-reload2k) extra=(big2k.png) line="[once][let {i = 0}][while {i < 1000}][reload big2k as b]$loop_b[endo]" ;;
  F4-add_ps) init="[load key as k]" extra=(key.png) line="$loop_a[add_ps k particles/sparkle.xml]$loop_b" ;;
  F5-save) line="$loop_a[save_game]$loop_b" ;;
  F5-link) line="[once][let {i = 0}][while {i < 300}][open_url http://example.invalid/{i}]$loop_b[endo]" ;;
  F7-sounds) extra=(sil1.ogg sil2.ogg sil3.ogg)
    line="[once][load_sound images/Logo/sil1 as a][load_sound images/Logo/sil2 as b][load_sound images/Logo/sil3 as c][endo]" ;;
  F7-music) line="$loop_a[music music/menu.ogg][music music/greenhouse.ogg]$loop_b" ;;
  F8-say) init="[make_main_board][\$big $(rep x 60000)]" line="[once][say \$big][endo]" ;;
  F8-task) init="[make_main_board][\$big $(rep x 60000)]" line="[once][task \$big][endo]" ;;
  F8-emitters) init="[load key as k]" extra=(key.png bigps2.xml) line="[once][add_ps k images/Logo/bigps2.xml][endo]" ;;
  F9-parse) line="[once][parse ?$(rep x 65000) $(rep 01 32000)][endo]" ;;
  F9-parse-loop) line="$loop_a[parse ?$(rep x 65000) $(rep 01 32000)]$loop_b" ;;
  *) echo "no case $1" >&2; return 1 ;;
  esac
}

all=(control F1-post F1-delay F2-init F2-to_front F2-sound F3-load8k F3-reload8k F3-reload2k F4-add_ps F5-save F5-link
  F7-sounds F7-music F8-say F8-task F8-emitters F9-parse F9-parse-loop)
[ $# -gt 0 ] && all=("$@")

echo "Cases on $game; ${seconds} s each, then SIGTERM; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-14s %9s %9s %9s %6s %6s %9s  %s\n' case "max wall" "max cpu" "peak MiB" boxes links "TERM ms" "first box"
for name in "${all[@]}"; do
  setup_case "$name" || continue
  run="$work/run-$name"
  book="$run/book"
  mkdir -p "$run"
  cp -r "$dir/sample" "$book"
  logo="$book/images/Logo"
  # The case on line 4; the page's end taken out (line 6 left empty).
  python3 - "$logo/game.scr" "$line" <<'EOF'
import sys
path, line = sys.argv[1], sys.argv[2]
lines = open(path, encoding="latin-1").read().split("\n")
lines = [("" if l == "[the_end]" else l) for l in lines]
lines.insert(3, line)
open(path, "w", encoding="latin-1").write("\n".join(lines))
EOF
  [ -n "$init" ] && printf '\n%s\n' "$init" >>"$logo/init.scr"
  for f in "${extra[@]}"; do
    case $f in
    key.png) cp "$book/quests/room1/key.png" "$logo/" ;;
    sil?.ogg) cp "$files/sil.ogg" "$logo/$f" ;;
    *) cp "$files/$f" "$logo/" ;;
    esac
  done
  cp -r "$dir/main/environmental" "$run/"
  "$dir/tools/pakbuild" "$book" "$run/main.pak" >/dev/null
  rm -rf "$book"
  home="$run/home"
  mkdir -p "$home/data" "$home/config" "$home/run"
  chmod 700 "$home/run"
  [ -x "$xp" ] && "$xp" "$home/data/Quillon Games/Tess Marlow and the Hollow Lantern"
  rm -f "$work/links.txt"
  (cd "$run" && PATH="$work/bin:$PATH" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
     XDG_RUNTIME_DIR="$home/run" LD_PRELOAD="$work/frame_probe.so" LUMO_FRAME_PROBE="$run/probe.txt" \
     exec "${pin[@]}" "$game" -changedir="$run" >"$run/out.txt" 2>&1) &
  pid=$!
  peak=0
  for _ in $(seq $((seconds * 10))); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  peak=$(awk '$1 == "VmHWM:" {printf "%.0f", $2 / 1024}' /proc/$pid/status 2>/dev/null)
  t0=$(date +%s%N)
  kill -TERM $pid 2>/dev/null
  wait $pid
  t1=$(date +%s%N)
  awk -v name="$name" -v peak="${peak:-gone}" -v term=$(((t1 - t0) / 1000000)) \
      -v links=$(cat "$work/links.txt" 2>/dev/null | wc -l) '
    $1 == "max" {w = $2; c = $3}
    $1 == "box" {n++; if (n == 1) {first = $0; sub(/^box [0-9]+ /, "", first)}}
    END {gsub(/\n/, " ", first); printf "%-14s %9s %9s %9s %6d %6d %9d  %.240s\n", name, w, c, peak, n, links, term, first}' \
    "$run/probe.txt"
  [ -n "${LUMO_BENCH_KEEP:-}" ] && cp "$run/probe.txt" "${LUMO_BENCH_KEEP}/$name.probe.txt" && cp "$run/out.txt" "${LUMO_BENCH_KEEP}/$name.out.txt"
  rm -rf "$run"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
