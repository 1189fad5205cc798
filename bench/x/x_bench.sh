#!/usr/bin/env bash
# The game as a player runs it, under a real X server (Xvfb, 1024x768x24, no
# window manager) with the renderer the game picks there: the release game
# on its sample pack, each run from a fresh profile, driven by x_session
# (clicks, keys, the screen, the process's CPU time and memory from /proc).
# Beside it two SDL2 peers that upload an 800x600 frame whole and present it,
# each frame due at its time: 60 times a second through SDL's default
# renderer; and at the game's own present rate, measured just before,
# through the game's own set-up (SDL's software renderer in the window's
# surface). Each at-rest row gives the X server's CPU beside the program's
# and the ratios of the game and the X server together to each peer and its
# X server. The presents are counted by present_count.so (LD_PRELOAD). The
# game and the peers run one after the other in each repetition, pinned to
# the same core; x_session and the X server run on any.
#   bench/x/x_bench.sh BUILD_DIR CPU REPS
# Rows that cannot run say "not run" and why. LUMO_BENCH_DISPLAY names the
# display to make (default: the first free one from :140); LUMO_BENCH_X_ROUTE=0
# leaves out the route through the arcade (the at-rest rows, the starts and
# the greenhouse's peak memory only).
set -uo pipefail

dir=$(cd "$1" && pwd) cpu=$2 reps=$3
game="$dir/main/game"
xs="$dir/bench/x_session"
shim="$dir/bench/libpresent_count.so"
seconds=${LUMO_BENCH_X_SECONDS:-10}
# The greenhouse's hint sparkle plays for about three seconds every thirty:
# its rows take a whole period each, so that each holds one sparkle (a row of
# ten seconds held it or not by when it ran).
greenhouse_seconds=${LUMO_BENCH_X_GREENHOUSE_SECONDS:-30}

print_not_run() {
  echo
  echo "Under X (the game's own renderer, two SDL2 peers beside it): not run: $1"
  for row in "at rest on the menu, full screen and in a window (<= 10 % of a core; below the same-renderer peer)" \
             "at rest in the greenhouse, full screen and in a window (below the same-renderer peer)" \
             "start to the first frame on the screen (<= 300 ms)" \
             "peak memory with the sample book to the greenhouse (< 150 MiB)" \
             "peak memory over the route, the first start to the greenhouse and the arcade's 22 locations (< 150 MiB)"; do
    echo "  $row: not run"
  done
}

if ! command -v Xvfb >/dev/null; then
  print_not_run "no Xvfb (scripts/deps installs it)"
  exit 0
fi
if [ ! -x "$game" ] || [ ! -x "$xs" ] || [ ! -e "$shim" ]; then
  print_not_run "the game or x_session was not built (X11 and XTest headers)"
  exit 0
fi

display=${LUMO_BENCH_DISPLAY:-}
if [ -z "$display" ]; then
  for n in $(seq 140 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
  done
fi
work=$(mktemp -d)
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -br >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do
  DISPLAY=$display "$xs" pixel 0 0 >/dev/null 2>&1 && break
  sleep 0.1
done
if ! DISPLAY=$display "$xs" pixel 0 0 >/dev/null 2>&1; then
  kill "$xvfb" 2>/dev/null
  print_not_run "Xvfb did not start on $display ($(head -n 1 "$work/xvfb.log" | cut -c1-120))"
  rm -rf "$work"
  exit 0
fi
export DISPLAY=$display
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
export SDL_AUDIODRIVER=dummy
running=()
cleanup() {
  for p in "${running[@]}"; do kill "$p" 2>/dev/null; done
  kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

pin=(taskset -c "$cpu")
command -v taskset >/dev/null || pin=()

# Starts the game from a fresh profile; sets pid and appends the start's
# figures to starts.txt. Extra arguments are environment settings.
start_game() {
  local home="$work/home-$RANDOM"
  mkdir -p "$home/data" "$home/config" "$home/run"
  chmod 700 "$home/run"
  rm -f "$work/count-game"
  (cd "$(dirname "$game")" && env "$@" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
     XDG_RUNTIME_DIR="$home/run" "$xs" start 15000 -- "${pin[@]}" \
     env LD_PRELOAD="$shim" LUMO_PRESENT_COUNT="$work/count-game" "$game") >"$work/start.txt" 2>"$work/start.err"
  pid=$(awk '$1 == "pid" {print $2}' "$work/start.txt")
  [ -n "$pid" ] && running+=("$pid")
  # The starts with the game's own renderer; those told to use OpenGL apart.
  local kind=start
  [ $# -gt 0 ] && kind=start_told
  awk -v kind="$kind" '$1 == "first_frame_ms" {f = $2} $1 == "cpu_ms" {c = $2} $1 == "main_thread_runnable_ms" {w = $2}
       END {if (f != "") print kind, f, c, w}' "$work/start.txt" >>"$work/starts.txt"
  # The black between the logo and the menu, watched from the first frame:
  # black to the eye (no channel above 6) and dark (none above 32).
  if [ "$kind" = start ] && [ -n "$pid" ]; then
    "$xs" blacks 6 32 | awk '$1 == "longest_black_ms" {print "dark", $2}' >"$work/dark.txt" &
    "$xs" blacks 6 | awk '$1 == "longest_black_ms" {print "black", $2}' >>"$work/starts.txt"
    wait $!
    cat "$work/dark.txt" >>"$work/starts.txt"
  fi
}

stop() {
  kill "$1" 2>/dev/null
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
}

# The screen's scale: the game's 800x600 frame full screen.
sx() { echo $(( $1 * 1024 / 800 )); }
sy() { echo $(( $2 * 768 / 600 )); }
click() { "$xs" click "$(sx "$1" "$2")" "$(sy "$1" "$2")"; }

# Whether the greenhouse's pale window panes are on the screen (the book and
# the comic are dark or brown there).
in_greenhouse() {
  local c
  c=$("$xs" pixel 400 150) || return 1
  local r=$((16#${c:0:2})) g=$((16#${c:2:2})) b=$((16#${c:4:2}))
  [ "$b" -gt 150 ] && [ "$b" -gt $((r + 10)) ] && [ "$g" -gt 120 ]
}

renderer_of() {
  if grep -qE 'swrast_dri|libLLVM|libGLX_mesa' "/proc/$1/maps" 2>/dev/null; then echo "OpenGL"; else echo "software"; fi
}

# Whether the name box of a first start is up: its cream panel left of the
# middle of the screen (the book's wood there otherwise).
name_box_shown() {
  local c
  c=$("$xs" pixel 300 420) || return 1
  local r=$((16#${c:0:2})) g=$((16#${c:2:2})) b=$((16#${c:4:2}))
  [ "$r" -gt 200 ] && [ "$g" -gt 200 ] && [ "$b" -gt 150 ]
}

# The menu at rest: once the name box is up, its OK until it has gone (a
# loaded machine may show the box late, or miss a click), then the book's menu.
to_menu() {
  for _ in $(seq 40); do name_box_shown && break; sleep 0.5; done
  for _ in 1 2 3 4 5; do
    name_box_shown || break
    click 477 348 # OK in the name box
    sleep 1.5
  done
  sleep 3
}

to_greenhouse() {
  to_menu
  click 591 231 # Play
  sleep 7
  for _ in 1 2 3 4; do
    click 529 554 # Yes on the comic's last page
    sleep 4
    in_greenhouse && break
  done
  sleep 6 # the scene's opening moves over
  in_greenhouse
}

measure() { "$xs" cpu "$1" "$seconds" | awk '{print $2}'; }
# The program's CPU %, the X server's and the program's presents a second.
measure_rest() {
  "$xs" rest "${3:-$seconds}" "$1" "$xvfb" "$2" | awk '{v[$1] = $2} END {print v["cpu_percent"], v["x_percent"], v["presents_per_s"]}'
}
# A row of the game at rest; its present rate is kept for the same-renderer peer.
rest_row() {
  local line
  line=$(measure_rest "$pid" "$work/count-game" "${2:-$seconds}")
  echo "$1 $line" >>"$work/rest.txt"
  rate[$1]=$(echo "$line" | awk '{print $3}')
}

# The game's peak memory so far and its heap now.
record_peak() {
  "$xs" peak "$pid" >"$work/peak.txt"
  echo "peak $(awk '$1 == "peak_MB" {p = $2} $1 == "heap_MB" {h = $2} END {print p, h}' "$work/peak.txt")" >>"$work/rows.txt"
}

# A peer measured as the game is: run_peer ROW full|window FPS SET-UP (it does
# the same work every second: its own seconds).
run_peer() {
  local count="$work/count-peer"
  rm -f "$count"
  LD_PRELOAD="$shim" LUMO_PRESENT_COUNT="$count" "${pin[@]}" "$xs" peer "$2" "$3" "$4" >"$work/peer.txt" 2>&1 &
  local peer=$!
  running+=("$peer")
  sleep 2
  echo "$1 $(measure_rest "$peer" "$count") $(awk '$1 == "renderer" {print $2}' "$work/peer.txt")" >>"$work/rest.txt"
  stop "$peer"
}
# The same-renderer peers at the rates the game showed in this repetition.
run_same_peers() {
  local row
  for row in "$@"; do
    [ -n "${rate[$row]:-}" ] && run_peer "sw0_$row" "${row##*_}" "${rate[$row]}" sw0
  done
}
declare -A rate

: >"$work/starts.txt"
: >"$work/rows.txt"
: >"$work/rest.txt"
for rep in $(seq "$reps"); do
  rate=()
  # The menu full screen, then in a window (Alt+Enter); the same-renderer
  # peer at the rates it showed.
  start_game
  to_menu
  echo "renderer $(renderer_of "$pid")" >>"$work/rows.txt"
  rest_row menu_full
  "$xs" key Alt_L+Return
  sleep 3
  rest_row menu_window
  stop "$pid"
  run_same_peers menu_full menu_window

  # The same menu with SDL told to use its OpenGL renderer (which redraws the
  # whole window on every present; the game then presents slow motion at a
  # lower rate).
  start_game SDL_RENDER_DRIVER=opengl
  to_menu
  echo "menu_full_gl $(measure "$pid") $(renderer_of "$pid")" >>"$work/rows.txt"
  stop "$pid"

  run_peer peer60_full full 60 default

  # The greenhouse full screen, its peak memory, then in a window.
  start_game
  if to_greenhouse; then
    rest_row greenhouse_full "$greenhouse_seconds"
    record_peak
    "$xs" key Alt_L+Return
    sleep 3
    rest_row greenhouse_window "$greenhouse_seconds"
    record_peak
    grep '^mapped' "$work/peak.txt" >"$work/mapped.txt"
  else
    echo "greenhouse_missed" >>"$work/rows.txt"
  fi
  stop "$pid"
  run_same_peers greenhouse_full greenhouse_window

  run_peer peer60_window window 60 default
done

# The route through the book and its arcade, for the game's peak memory: a
# first start to the greenhouse (as above), then, since the arcade opens once
# the greenhouse is done, a player whose greenhouse is done (x_player): the
# menu, Play, and each of the arcade's 22 locations opened from its sign and
# left with BackSpace. VmHWM and VmRSS from /proc, kB / 1024 = MiB.
xp="$dir/bench/x_player"
arcade_signs="22,80 150,80 278,80 406,80 534,80 662,80 22,192 150,192 278,192 406,192 534,192 662,192
              22,304 150,304 278,304 406,304 534,304 662,304 22,416 150,416 278,416 406,416"
mib() { awk -v k="$1" '$1 == k ":" {printf "%.1f", $2 / 1024}' "/proc/$2/status" 2>/dev/null; }
# Three points of the screen away from the signs, as one word.
probe() { echo "$("$xs" pixel "$(sx 400 0)" "$(sy 0 30)")$("$xs" pixel "$(sx 30 0)" "$(sy 0 560)")$("$xs" pixel "$(sx 770 0)" "$(sy 0 300)")"; }
# Waits (up to $2 s) until the probe differs from $1 (or equals it, with $3 = same).
wait_probe() {
  local n
  for n in $(seq $(($2 * 4))); do
    if [ "${3:-}" = same ]; then [ "$(probe)" = "$1" ] && return 0; else [ "$(probe)" != "$1" ] && return 0; fi
    sleep 0.25
  done
  return 1
}
: >"$work/route.txt"
if [ -x "$xp" ] && [ "${LUMO_BENCH_X_ROUTE:-1}" != 0 ]; then
  for rep in $(seq "$reps"); do
    start_game
    if to_greenhouse; then echo "route_greenhouse $(mib VmHWM "$pid")" >>"$work/route.txt"; fi
    stop "$pid"

    home="$work/home-arcade-$rep"
    mkdir -p "$home/data" "$home/config" "$home/run"
    chmod 700 "$home/run"
    "$xp" "$home/data/Quillon Games/Tess Marlow and the Hollow Lantern" || continue
    (cd "$(dirname "$game")" && XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run" \
       "$xs" start 15000 -- "${pin[@]}" "$game") >"$work/start.txt" 2>"$work/start.err"
    pid=$(awk '$1 == "pid" {print $2}' "$work/start.txt")
    [ -n "$pid" ] || continue
    running+=("$pid")
    sleep 4
    click 591 231 # Play: the arcade
    sleep 5
    echo "route_arcade $(mib VmRSS "$pid")" >>"$work/route.txt"
    kept="" visited=0
    for sign in $arcade_signs; do
      x=$((${sign%,*} + 58)) y=$((${sign#*,} + 48))
      arcade=$(probe)
      click "$x" "$y"
      wait_probe "$arcade" 5 || { click "$x" "$y"; wait_probe "$arcade" 10; } || continue
      sleep 2
      "$xs" key BackSpace
      wait_probe "$arcade" 5 same || { "$xs" key BackSpace; wait_probe "$arcade" 10 same; } || continue
      sleep 1
      visited=$((visited + 1))
      kept="$kept $(mib VmRSS "$pid")"
    done
    echo "route_locations $(mib VmHWM "$pid") $visited$kept" >>"$work/route.txt"
    stop "$pid"
  done
fi

load=$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || true)
echo
echo "Under X: Xvfb 1024x768x24 on $display, no window manager; the release game on its sample pack, a fresh profile each start; game and peers on core $cpu; CPU over ${seconds} s (the greenhouse over ${greenhouse_seconds} s) as a share of one core, medians of $reps [lowest-highest]; load average now ${load:-unknown}"
awk -v reps="$reps" '
function median(k,   n, i, j, t, a) {
  n = N[k]; for (i = 1; i <= n; i++) a[i] = V[k, i]
  for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
  Lo[k] = a[1]; Hi[k] = a[n]
  return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
function have(k) { return N[k] > 0 }
function row(k, f) { return have(k) ? sprintf(f " [" f "-" f "]", M[k], Lo[k], Hi[k]) : "not run" }
function verdict(ok, k1, k2) { if (!have(k1) || (k2 != "" && !have(k2))) return "not run"; return ok ? "met" : "MISSED" }
# The program and its X server together.
function both(k) { return M[k] + M[k "_x"] }
function ratio(k, peer) { return have(k) && have(peer) && both(peer) ? sprintf("%.2f", both(k) / both(peer)) : "-" }
# A program at rest: CPU % [lo-hi], the X server beside it, presents a second.
function rest(k) {
  if (!have(k)) return "not run"
  return sprintf("%s %% + the X server %.1f %%, %.1f presents/s", row(k, "%.1f"), M[k "_x"], M[k "_presents"])
}
FILENAME ~ /rows/ {
  if ($1 == "greenhouse_missed") { missed++; next }
  if ($1 == "renderer") { R["game"] = $2; next }
  if ($1 == "peak") { k = "peak"; V[k, ++N[k]] = $2; V["heap", ++N["heap"]] = $3; next }
  V[$1, ++N[$1]] = $2; if ($3 != "") R[$1] = $3
}
FILENAME ~ /rest/ {
  V[$1, ++N[$1]] = $2; V[$1 "_x", ++N[$1 "_x"]] = $3; V[$1 "_presents", ++N[$1 "_presents"]] = $4
  if ($5 != "") R[$1] = $5
}
FILENAME ~ /starts/ { V[$1, ++N[$1]] = $2; V[$1 "cpu", ++N[$1 "cpu"]] = $3; V[$1 "wait", ++N[$1 "wait"]] = $4 }
END {
  for (k in N) M[k] = median(k)
  printf "  peer at 60 a second (SDL %s renderer): full screen %s; in a window %s\n",
         R["peer60_full"], rest("peer60_full"), rest("peer60_window")
  printf "  at rest, the game (%s renderer) against the same-renderer peer at the game'\''s own rate (SDL %s renderer, its window surface) and the 60/s peer; ratios of the program and the X server together:\n",
         R["game"], R["sw0_menu_full"]
  split("menu_full menu_window greenhouse_full greenhouse_window", rows, " ")
  split("the menu, full screen|the menu, in a window|the greenhouse, full screen|the greenhouse, in a window", names, "|")
  for (i = 1; i <= 4; i++) {
    k = rows[i]; peer60 = k ~ /full/ ? "peer60_full" : "peer60_window"
    limit = k ~ /menu/ ? sprintf("; <= 10 %% of a core: %s", verdict(M[k] <= 10, k)) : ""
    printf "    %s: %s%s\n", names[i], rest(k), limit
    printf "      the same-renderer peer %s: ratio %s (below it: %s); the 60/s peer: ratio %s\n", rest("sw0_" k),
           ratio(k, "sw0_" k), verdict(both(k) < both("sw0_" k), k, "sw0_" k), ratio(k, peer60)
  }
  if (missed) printf "    (%d runs did not reach the greenhouse)\n", missed
  printf "  the menu with SDL told to use its OpenGL renderer (%s): full screen %s %% (the 60/s peer %.1f %%)\n",
         R["menu_full_gl"], row("menu_full_gl", "%.1f"), M["peer60_full"]
  printf "  start to the first frame on the screen, %d starts: %s ms (<= 300 ms: %s); CPU time by then %s ms, the main thread waiting for a processor %s ms\n",
         N["start"], row("start", "%.0f"), verdict(M["start"] <= 300, "start"), row("startcpu", "%.0f"), row("startwait", "%.0f")
  printf "  the black between the logo and the menu, %d starts: %s ms black to the eye (no channel above 6), %s ms dark (none above 32); the logo scene\047s closing pause: 350 ms\n",
         N["black"], row("black", "%.0f"), row("dark", "%.0f")
  printf "  the same with SDL told to use its OpenGL renderer, %d starts: %s ms; CPU time by then %s ms\n",
         N["start_told"], row("start_told", "%.0f"), row("start_toldcpu", "%.0f")
  printf "  peak memory of the game, the sample book to the greenhouse: %s MiB (< 150 MiB: %s), of which the heap now %s MiB\n",
         row("peak", "%.1f"), verdict(Hi["peak"] < 150, "peak"), row("heap", "%.1f")
}' "$work/rows.txt" "$work/rest.txt" "$work/starts.txt"
if [ -s "$work/mapped.txt" ]; then
  echo "  the largest files mapped in the greenhouse: $(awk '{mb = $2; $1 = $2 = ""; sub(/^ +/, ""); printf "%s%s %s MiB", (NR > 1 ? ", " : ""), $0, mb}' "$work/mapped.txt")"
fi

# The route's row.
if [ "${LUMO_BENCH_X_ROUTE:-1}" = 0 ]; then
  echo "  peak memory over the route: not run (LUMO_BENCH_X_ROUTE=0)"
elif [ ! -x "$xp" ]; then
  echo "  peak memory over the route, the first start to the greenhouse and the arcade's 22 locations (< 150 MiB): not run: x_player was not built"
else
  awk '
  function med(k,   n, i, j, t, a) {
    n = N[k]; for (i = 1; i <= n; i++) a[i] = V[k, i]
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    Lo[k] = a[1]; Hi[k] = a[n]
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  function row(k) { return N[k] ? sprintf("%.1f [%.1f-%.1f]", med(k), Lo[k], Hi[k]) : "not run" }
  $1 == "route_greenhouse" || $1 == "route_arcade" { V[$1, ++N[$1]] = $2 }
  $1 == "route_locations" {
    V[$1, ++N[$1]] = $2; visited = $3; kept = ""
    for (i = 4; i <= NF; i++) kept = kept (i > 4 ? " " : "") $i
  }
  END {
    g = row("route_greenhouse"); l = row("route_locations")
    peak = Hi["route_greenhouse"] > Hi["route_locations"] ? Hi["route_greenhouse"] : Hi["route_locations"]
    ok = N["route_greenhouse"] && N["route_locations"] && visited == 22
    printf "  peak memory over the route (VmHWM, MiB): the first start to the greenhouse %s; a player whose greenhouse is done, the menu, the arcade and its 22 locations %s (%d of 22 visited in the last run); the route %.1f MiB (< 150 MiB: %s)\n",
           g, l, visited, peak, ok ? (peak < 150 ? "met" : "MISSED") : "not run"
    printf "  resident in the arcade (VmRSS, MiB): on arrival %s; after each location left, the last run: %s\n", row("route_arcade"), kept
  }' "$work/route.txt"
fi
