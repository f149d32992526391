#!/usr/bin/env bash
# Runs the plain and the sanitized test suites (without the X11 tests) several rounds at twice
# as many jobs as cores while every core is kept busy, and lists each test that failed and how
# often. Exits non-zero when any test failed in any round.
#   scripts/stress-tests.sh [rounds]        (default 3; STRESS_JOBS overrides the job count)
# The build folders build/ and build-asan/ are used as they are; a missing one is configured
# first, and both are brought up to date before the rounds start. Each round's ctest output
# stays in build*/stress-round<n>.log.
#   scripts/stress-tests.sh placement [openings]        (default 300)
# opens the settings window of the real program that many times by its keys (Ctrl+P, Escape;
# every fifth time after a second start reversed the direction) under openbox with a tray on
# a screen of its own, 1280x800, with "Always on top" and "Transparent when inactive" on and
# every core busy (on display :90 or the next free one; STRESS_DISPLAY picks another start),
# and counts the openings where the window was seen anywhere but centred on the main window
# before anyone moved it. Every other time the user drags it by its title bar soon after it
# opened (0.3, 0.6 or 1 s); those drags are counted where the window did not stay where it was
# dropped. Exits non-zero when there was either.
set -euo pipefail
export CMAKE_COLOR_DIAGNOSTICS=OFF
cd "$(dirname "$0")/.."

# The settings window's openings (see above). What it starts is ended on exit.
pids=()
placement_home=""
stress_placement() {
  local openings=${1:-300}
  if ! [[ "$openings" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 placement [openings]" >&2
    exit 2
  fi
  local tool
  for tool in Xvfb openbox trayer xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 2; }
  done
  echo "== building the program and its sample folder"
  [[ -f build/CMakeCache.txt ]] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)" --target LexoraApp sample_folder >/dev/null

  local home display=${STRESS_DISPLAY:-90}
  home=$(mktemp -d "${TMPDIR:-/tmp}/lexora-placement.XXXXXX")
  while [[ -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
  placement_home=$home
  trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$placement_home"' EXIT
  Xvfb ":$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY=":$display" HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
  mkdir -p "$XDG_CONFIG_HOME/Lexora" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  # Never another's screen: the server on the display must be the one started here.
  if [[ "$(tr -d ' ' <"/tmp/.X$display-lock" 2>/dev/null)" != "${pids[0]}" ]]; then
    echo "no screen of its own on :$display" >&2
    exit 1
  fi
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  trayer --edge top --align right --widthtype pixel --width 120 --height 32 --transparent false >/dev/null 2>&1 &
  pids+=($!)
  printf '[Software]\nTavorSoft\\LexoraXP\\StayOnTop=dword:00000001\nTavorSoft\\LexoraXP\\Transparent=dword:00000001\nTavorSoft\\LexoraXP\\UpdEnbl=dword:00000000\nTavorSoft\\LexoraXP\\Left=dword:00000140\nTavorSoft\\LexoraXP\\Top=dword:000000a0\n' \
    >"$XDG_CONFIG_HOME/Lexora/LexoraXP.conf"
  sleep 1
  build/program/LexoraApp >"$home/program.log" 2>&1 &
  pids+=($!)
  # The main window: the program's first visible window that is not its tray icon.
  local main="" id
  for _ in $(seq 300); do
    for id in $(xdotool search --onlyvisible --classname LexoraApp 2>/dev/null); do
      if (($(xwininfo -id "$id" | awk '/Width:/{print $2}') > 200)); then
        main=$id
        break
      fi
    done
    [[ -n "$main" ]] && break
    sleep 0.1
  done
  [[ -n "$main" ]] || { echo "the program did not show its window" >&2; exit 1; }
  for ((i = 0; i < $(nproc); ++i)); do
    bash -c 'while ((SECONDS < 3600)); do :; done' &
    pids+=($!)
  done

  # The inside's top-left corner, and the centre of the frame, as the X server and the window
  # manager have them.
  client() {
    xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}'
  }
  extents() {
    local ext
    ext=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
    echo "${ext:-0,0,0,0}"
  }
  centre() {
    local x y w h
    read -r x y w h < <(xwininfo -id "$1" 2>/dev/null |
      awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}')
    IFS=, read -r l r t b <<<"$(extents "$1")"
    echo $(((x - l) * 2 + l + w + r)) $(((y - t) * 2 + t + h + b))  # twice the centre: no rounding
  }
  local k bad=0 drags=0 undone=0 form seen at want samples delay x y dropped now
  local delays=(0.3 0.6 1.0)
  echo "== $openings openings with $(nproc) busy loops beside them"
  for ((k = 1; k <= openings; ++k)); do
    if ((k % 5 == 0)); then
      build/program/LexoraApp --reverse-direction >/dev/null 2>&1 || true
    fi
    xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
    xdotool key ctrl+p
    form=""
    for _ in $(seq 400); do
      form=$(xdotool search --onlyvisible --name '^Settings' 2>/dev/null | head -n1) && [[ -n "$form" ]] && break
      sleep 0.025
    done
    if [[ -z "$form" ]]; then
      echo "opening $k: the window did not open"
      bad=$((bad + 1))
      continue
    fi
    delay=""
    samples=30  # its first one and a half seconds
    if ((k % 2 == 0)); then
      delay=${delays[$(((k / 2) % 3))]}
      samples=$(awk -v d="$delay" 'BEGIN{print int(d / 0.05)}')
    fi
    want=$(centre "$main")
    seen=""
    for ((i = 0; i < samples; ++i)); do
      at=$(centre "$form")
      [[ " $seen " == *" ${at/ /,} "* ]] || seen="$seen ${at/ /,}"
      sleep 0.05
    done
    read -r wx wy <<<"$want"
    for at in $seen; do
      IFS=, read -r ax ay <<<"$at"
      if (((ax - wx) ** 2 > 16 || (ay - wy) ** 2 > 16)); then
        echo "opening $k: frame centre seen at $((ax / 2)),$((ay / 2)), main window's at $((wx / 2)),$((wy / 2))"
        bad=$((bad + 1))
        break
      fi
    done
    if [[ -n "$delay" ]]; then
      # Pressed on the title bar, moved in steps as a hand does, released.
      drags=$((drags + 1))
      read -r x y < <(client "$form")
      IFS=, read -r l r t b <<<"$(extents "$form")"
      xdotool mousemove $((x + 100)) $((y - t / 2)) mousedown 1
      for s in 1 2 3 4 5 6 7 8; do xdotool mousemove $((x + 100 + s * 15)) $((y - t / 2 + s * 10)); done
      xdotool mouseup 1
      dropped=$(client "$form")
      sleep 2.2  # past the time a window used to count as opening
      now=$(client "$form")
      if [[ "$dropped" == "$x $y" || "$now" != "$dropped" ]]; then
        echo "opening $k: dragged ${delay} s after it opened from $x,$y to ${dropped/ /,}, then at ${now/ /,}"
        undone=$((undone + 1))
      fi
    fi
    xdotool key Escape
    for _ in $(seq 400); do
      xdotool search --onlyvisible --name '^Settings' >/dev/null 2>&1 || break
      sleep 0.025
    done
  done
  echo "== $bad of $openings openings not centred on the main window; $undone of $drags drags not kept"
  ((bad == 0 && undone == 0))
}

if [[ "${1:-}" == placement ]]; then
  stress_placement "${@:2}"
  exit
fi

rounds=${1:-3}
if ! [[ "$rounds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [rounds]" >&2
  exit 2
fi
cores=$(nproc)
jobs=${STRESS_JOBS:-$((2 * cores))}

echo "== building the plain and the sanitized suites"
if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if [[ ! -f build-asan/CMakeCache.txt ]]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLEXORA_SANITIZE=ON -DLEXORA_BENCH=OFF >/dev/null
fi
cmake --build build -j"$cores"
cmake --build build-asan -j"$cores"

logs=$(mktemp -d "${TMPDIR:-/tmp}/lexora-stress.XXXXXX")
load_pids=()
stop_load() {
  local pid
  for pid in "${load_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${load_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  load_pids=()
}
trap 'stop_load; rm -rf "$logs"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# One busy loop per core, for as long as the rounds run.
for ((i = 0; i < cores; ++i)); do
  bash -c 'while :; do :; done' &
  load_pids+=($!)
done
echo "== $rounds rounds at $jobs jobs, $cores busy loops beside them"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for ((round = 1; round <= rounds; ++round)); do
  for suite in build build-asan; do
    log="$suite/stress-round$round.log"
    start=$SECONDS
    if ctest --test-dir "$suite" --output-on-failure -j"$jobs" -LE x11 --timeout 600 >"$log" 2>&1; then
      result=passed
    else
      result=FAILED
      status=1
    fi
    summary=$(grep -E 'tests passed, [0-9]+ tests? failed out of' "$log" | tail -n1 || true)
    echo "round $round, $suite: $result in $((SECONDS - start)) s: ${summary:-no summary (see below)}"
    if [[ -z "$summary" ]]; then
      tail -n 20 "$log"
      status=1
    fi
    # ctest's list: "    123 - Suite.Name (Failed)"; each line counts once per suite.
    sed -n '/The following tests FAILED:/,$p' "$log" | grep -E '^[[:space:]]+[0-9]+ - ' |
      sed -E "s/^[[:space:]]+[0-9]+ - (.*) \((.*)\)[[:space:]]*$/$suite \1 (\2)/" >>"$logs/failures" || true
  done
done
stop_load

echo "== failures over $rounds rounds"
if [[ -s "$logs/failures" ]]; then
  sed -E 's/ \((.*)\)$//' "$logs/failures" | sort | uniq -c | sort -rn |
    awk '{ printf "%4d x %-10s %s\n", $1, $2, $3 }'
  status=1
  echo "(their output: build*/stress-round*.log)"
else
  echo "none"
fi
exit "$status"
