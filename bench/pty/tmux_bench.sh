#!/usr/bin/env bash
# The viewer against cat under tmux at 80x25 (figures are printed, never asserted).
#
#   bench/pty/tmux_bench.sh BUILD_DIR [LINES] [RUNS]
#
# A generated coded file of LINES lines (30000 unless said otherwise) with @# on its first
# line (paging off) is shown by the viewer, and the same content, converted to ANSI colour
# escapes and UTF-8 by the viewer itself (its plain stream into a file), is shown by cat.
# The two run interleaved, RUNS times each (5 unless said otherwise), in one pane of a
# private tmux server (its own socket, no configuration file, COLORTERM unset). Each run is
# timed from its start until tmux has drawn all of it: the command ends and signals a
# tmux channel, then the pane is read until its last line is there. Then the pane's rows
# are compared: the 23 rows of the viewer's window that end with the last line against
# the same last lines of cat's output as a terminal shows them (bench/pty/same_screen:
# glyphs and colours, and for a blank its background only).
set -euo pipefail

if [[ $# -lt 1 ]]; then
  echo "usage: $0 BUILD_DIR [LINES] [RUNS]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
lines=${2:-30000}
runs=${3:-5}
if ((lines < 24)); then
  echo "LINES must be at least 24: the last line is looked for on the window's bottom row" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
tincta="$build/Tincta"
gencoded="$build/bench/tincta_gencoded"
same_screen="$build/bench/pty/same_screen"
for tool in "$tincta" "$gencoded" "$same_screen"; do
  [[ -x $tool ]] || { echo "$tool is missing: build Tincta, tincta_gencoded and same_screen" >&2; exit 2; }
done
command -v tmux > /dev/null || { echo "tmux is not installed" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tincta-tmuxbench-XXXXXX")
socket="tincta-bench-$$"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tmux_ kill-server 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp "$root/samples/TINCTA.CFG" "$work/TINCTA.CFG"
"$gencoded" "$lines" 7 continuous > "$work/BENCH.ASC"
# A known last line, so that the end of the drawing can be seen in the pane.
final="END OF THE BENCHMARK FILE"
printf '%s\r\n' "$final" >> "$work/BENCH.ASC"
(cd "$work" && "$tincta" BENCH.ASC > BENCH.ans)

# One pane of 80x25: no status bar, no COLORTERM, a pinned environment.
env -i PATH=/usr/bin:/bin HOME="$work" LC_ALL=C.UTF-8 TERM=xterm-256color \
  tmux -L "$socket" -f /dev/null \
  start-server \; set-option -g status off \; set-option -g default-terminal xterm-256color \; \
  set-option -g escape-time 0 \; new-session -d -s bench -x 80 -y 25 "sleep 1000000"

now_ms() { echo $(( ${EPOCHREALTIME//[.,]/} / 1000 )); }

# run COMMAND: runs COMMAND in a fresh pane, waits until a row of the pane holds the
# final line, prints the milliseconds taken and that row (0-based).
run() {
  local command=$1 start row
  start=$(now_ms)
  tmux_ respawn-pane -k -t bench \
    "cd '$work' && $command; tmux -L '$socket' wait-for -S done; exec sleep 1000000"
  tmux_ wait-for done
  until row=$(tmux_ capture-pane -p -t bench | grep -n -x -F -m 1 "$final"); do
    sleep 0.005
  done
  echo "$(( $(now_ms) - start )) $(( ${row%%:*} - 1 ))"
}

# The 23 rows that end with ROW, and their colours.
rows_ending_at() { tmux_ capture-pane -p -e -N -t bench -S $(($1 - 22)) -E "$1"; }

viewer_ms=()
cat_ms=()
floor_ms=()
same=0
for ((i = 1; i <= runs; i++)); do
  # The viewer leaves its status line two rows below the last line of the file (the
  # prompt row between), with the shell below that.
  read -r ms row < <(run "'$tincta' BENCH.ASC")
  viewer_ms+=("$ms")
  rows_ending_at "$row" > "$work/viewer.rows"
  tmux_ capture-pane -p -t bench -S $((row + 2)) -E $((row + 2)) > "$work/viewer.status"
  read -r ms row < <(run "cat BENCH.ans")
  cat_ms+=("$ms")
  rows_ending_at "$row" > "$work/cat.rows"
  if "$same_screen" "$work/viewer.rows" "$work/cat.rows" > "$work/difference"; then same=$((same + 1)); fi
  # What the measuring itself costs: a command that only prints the last line.
  read -r ms row < <(run "printf '%s\\n' '$final'")
  floor_ms+=("$ms")
  echo "  run $i: viewer ${viewer_ms[-1]} ms, cat ${cat_ms[-1]} ms, floor ${floor_ms[-1]} ms"
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
viewer=$(median "${viewer_ms[@]}")
cat=$(median "${cat_ms[@]}")
floor=$(median "${floor_ms[@]}")
ascii=$(stat -c %s "$work/BENCH.ASC")
ansi=$(stat -c %s "$work/BENCH.ans")
echo "tmux $(tmux -V | cut -d' ' -f2) at 80x25, $((lines + 1)) lines ($ascii bytes coded, $ansi bytes as ANSI)"
echo "median: viewer $viewer ms, cat $cat ms, viewer/cat $(awk -v v="$viewer" -v c="$cat" 'BEGIN { printf "%.3f", v / c }')"
echo "the measuring's own floor (respawn, channel, capture): $floor ms; less the floor, viewer/cat $(awk -v v="$viewer" -v c="$cat" -v f="$floor" 'BEGIN { printf "%.3f", (v - f) / (c - f) }')"
echo "the viewer's window looks the same as cat's last 23 lines in $same of $runs runs"
echo "status row: $(cat "$work/viewer.status")"
if ((same < runs)); then
  echo "the last difference (viewer, then cat):"
  cat "$work/difference"
fi
