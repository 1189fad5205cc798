#!/usr/bin/env bash
# The game as a player runs it, under a real X server (Xvfb, 1024x768x24, no
# window manager) with the renderer the game picks there: the release game
# on its sample pack, each run from a fresh profile, driven by x_session
# (clicks, keys, the screen, the process's CPU time and memory from /proc).
# Beside it an SDL2 program presenting an 800x600 frame 60 times a second
# through SDL's default renderer. The game and the peer run one after the
# other in each repetition, pinned to the same core; x_session runs on any.
#   bench/x/x_bench.sh BUILD_DIR CPU REPS
# Rows that cannot run say "not run" and why. LUMO_BENCH_DISPLAY names the
# display to make (default: the first free one from :140).
set -uo pipefail

dir=$(cd "$1" && pwd) cpu=$2 reps=$3
game="$dir/main/game"
xs="$dir/bench/x_session"
seconds=${LUMO_BENCH_X_SECONDS:-10}

print_not_run() {
  echo
  echo "Under X (the game's own renderer, an SDL2 peer beside it): not run: $1"
  for row in "at rest on the menu, full screen and in a window (<= 10 % of a core)" \
             "at rest in the greenhouse, full screen and in a window (below the peer)" \
             "start to the first frame on the screen (<= 300 ms)" \
             "peak memory with the sample book to the greenhouse (< 150 MB)" \
             "peak memory over the route, the first start to the greenhouse and the arcade's 22 locations (< 150 MiB)"; do
    echo "  $row: not run"
  done
}

if ! command -v Xvfb >/dev/null; then
  print_not_run "no Xvfb (scripts/deps installs it)"
  exit 0
fi
if [ ! -x "$game" ] || [ ! -x "$xs" ]; then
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
  (cd "$(dirname "$game")" && env "$@" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
     XDG_RUNTIME_DIR="$home/run" "$xs" start 15000 -- "${pin[@]}" "$game") >"$work/start.txt" 2>"$work/start.err"
  pid=$(awk '$1 == "pid" {print $2}' "$work/start.txt")
  [ -n "$pid" ] && running+=("$pid")
  # The starts with the game's own renderer; those told to use OpenGL apart.
  local kind=start
  [ $# -gt 0 ] && kind=start_told
  awk -v kind="$kind" '$1 == "first_frame_ms" {f = $2} $1 == "cpu_ms" {c = $2} $1 == "main_thread_runnable_ms" {w = $2}
       END {if (f != "") print kind, f, c, w}' "$work/start.txt" >>"$work/starts.txt"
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

# The menu at rest: the name box's OK, the book's menu.
to_menu() {
  sleep 3
  click 477 348 # OK in the name box of a first start
  sleep 4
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

# The game's peak memory so far and its heap now.
record_peak() {
  "$xs" peak "$pid" >"$work/peak.txt"
  echo "peak $(awk '$1 == "peak_MB" {p = $2} $1 == "heap_MB" {h = $2} END {print p, h}' "$work/peak.txt")" >>"$work/rows.txt"
}

# The peer full screen or in a window, measured as the game is.
run_peer() {
  "${pin[@]}" "$xs" peer "$1" >"$work/peer.txt" 2>&1 &
  local peer=$!
  running+=("$peer")
  sleep 2
  echo "peer_$1 $(measure "$peer") $(awk '$1 == "renderer" {print $2}' "$work/peer.txt")" >>"$work/rows.txt"
  stop "$peer"
}

: >"$work/starts.txt"
: >"$work/rows.txt"
for rep in $(seq "$reps"); do
  # The menu full screen, then in a window (Alt+Enter).
  start_game
  to_menu
  echo "menu_full $(measure "$pid") $(renderer_of "$pid")" >>"$work/rows.txt"
  "$xs" key Alt_L+Return
  sleep 3
  echo "menu_window $(measure "$pid")" >>"$work/rows.txt"
  stop "$pid"

  # The same menu with SDL told to use its OpenGL renderer (which redraws the
  # whole window on every present; the game then presents slow motion at a
  # lower rate).
  start_game SDL_RENDER_DRIVER=opengl
  to_menu
  echo "menu_full_gl $(measure "$pid") $(renderer_of "$pid")" >>"$work/rows.txt"
  stop "$pid"

  run_peer full

  # The greenhouse full screen, its peak memory, then in a window.
  start_game
  if to_greenhouse; then
    echo "greenhouse_full $(measure "$pid") $(renderer_of "$pid")" >>"$work/rows.txt"
    record_peak
    "$xs" key Alt_L+Return
    sleep 3
    echo "greenhouse_window $(measure "$pid")" >>"$work/rows.txt"
    record_peak
    grep '^mapped' "$work/peak.txt" >"$work/mapped.txt"
  else
    echo "greenhouse_missed" >>"$work/rows.txt"
  fi
  stop "$pid"

  run_peer window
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
if [ -x "$xp" ]; then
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
echo "Under X: Xvfb 1024x768x24 on $display, no window manager; the release game on its sample pack, a fresh profile each start; game and peer on core $cpu; CPU over ${seconds} s as a share of one core, medians of $reps [lowest-highest]; load average now ${load:-unknown}"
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
FILENAME ~ /rows/ {
  if ($1 == "greenhouse_missed") { missed++; next }
  if ($1 == "peak") { k = "peak"; V[k, ++N[k]] = $2; V["heap", ++N["heap"]] = $3; next }
  V[$1, ++N[$1]] = $2; if ($3 != "") R[$1] = $3
}
FILENAME ~ /starts/ { V[$1, ++N[$1]] = $2; V[$1 "cpu", ++N[$1 "cpu"]] = $3; V[$1 "wait", ++N[$1 "wait"]] = $4 }
END {
  for (k in N) M[k] = median(k)
  printf "  peer, 800x600 frame uploaded and presented 60 times a second (SDL %s renderer): full screen %s %%, in a window %s %%\n",
         R["peer_full"], row("peer_full", "%.1f"), row("peer_window", "%.1f")
  printf "  the game at rest on the menu (%s renderer): full screen %s %% (<= 10 %%: %s; peer ratio %.2f), in a window %s %% (<= 10 %%: %s; peer ratio %.2f)\n",
         R["menu_full"], row("menu_full", "%.1f"), verdict(M["menu_full"] <= 10, "menu_full"), M["peer_full"] ? M["menu_full"] / M["peer_full"] : 0,
         row("menu_window", "%.1f"), verdict(M["menu_window"] <= 10, "menu_window"), M["peer_window"] ? M["menu_window"] / M["peer_window"] : 0
  printf "  the same menu with SDL told to use its OpenGL renderer (%s): full screen %s %% (peer ratio %.2f)\n",
         R["menu_full_gl"], row("menu_full_gl", "%.1f"), M["peer_full"] ? M["menu_full_gl"] / M["peer_full"] : 0
  printf "  the game at rest in the greenhouse (%s renderer): full screen %s %% (below the peer: %s, ratio %.2f), in a window %s %% (below the peer: %s, ratio %.2f)%s\n",
         R["greenhouse_full"], row("greenhouse_full", "%.1f"), verdict(M["greenhouse_full"] < M["peer_full"], "greenhouse_full", "peer_full"),
         M["peer_full"] ? M["greenhouse_full"] / M["peer_full"] : 0, row("greenhouse_window", "%.1f"),
         verdict(M["greenhouse_window"] < M["peer_window"], "greenhouse_window", "peer_window"), M["peer_window"] ? M["greenhouse_window"] / M["peer_window"] : 0,
         missed ? sprintf(" (%d runs did not reach it)", missed) : ""
  printf "  start to the first frame on the screen, %d starts: %s ms (<= 300 ms: %s); CPU time by then %s ms, the main thread waiting for a processor %s ms\n",
         N["start"], row("start", "%.0f"), verdict(M["start"] <= 300, "start"), row("startcpu", "%.0f"), row("startwait", "%.0f")
  printf "  the same with SDL told to use its OpenGL renderer, %d starts: %s ms; CPU time by then %s ms\n",
         N["start_told"], row("start_told", "%.0f"), row("start_toldcpu", "%.0f")
  printf "  peak memory of the game, the sample book to the greenhouse: %s MB (< 150 MB: %s), of which the heap now %s MB\n",
         row("peak", "%.1f"), verdict(Hi["peak"] < 150, "peak"), row("heap", "%.1f")
}' "$work/rows.txt" "$work/starts.txt"
if [ -s "$work/mapped.txt" ]; then
  echo "  the largest files mapped in the greenhouse: $(awk '{mb = $2; $1 = $2 = ""; sub(/^ +/, ""); printf "%s%s %s MB", (NR > 1 ? ", " : ""), $0, mb}' "$work/mapped.txt")"
fi

# The route's row.
if [ ! -x "$xp" ]; then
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
