#!/bin/bash
# Whole-process figures at archive scale, each beside its yardstick in the same run:
#   check     Tincta --check of a folder of many small coded files and of one of fewer,
#             larger ones, by jobs (1, 2, 4, and every processor), in files a second and
#             MB/s, against one job; and of a folder of real files when FOLDER is given
#   pictures  Tincta --ansi --png DIR/ of a folder of one-screen ANSI art files (every
#             processor, and one job) against a shell loop of ansilove over the same files,
#             and one tall picture against ansilove
#   stream    the plain stream of the generated coded file and --ansi on generated art,
#             in MB/s, against `wc -l` and `cat` of the same file
#
#   bench/archive_bench.sh BUILD [check|pictures|stream|all] [RUNS] [FOLDER]
#
# BUILD is a Release build directory holding Tincta and bench/tincta_gencoded. The
# commands of one section run interleaved, RUNS times each (5 unless said otherwise);
# each run is timed from its start to its end, its output to /dev/null or to files; the
# medians are printed. Everything is generated (seeded) in a temporary directory, deleted
# afterwards. The pictures need Debian's ansilove (apt-get install ansilove).
set -euo pipefail

build=${1:?usage: archive_bench.sh BUILD [check|pictures|stream|all] [RUNS]}
what=${2:-all}
runs=${3:-5}
real_folder=${4:+$(cd "$4" && pwd)}
build=$(cd "$build" && pwd)
tincta=$build/Tincta
gen=$build/bench/tincta_gencoded
samples=$(cd "$(dirname "$0")/../samples" && pwd)

check_files=2000     # files of the check's folder
check_lines=30       # lines a file (about 1.9 kB)
check_big_files=200  # and a folder of fewer, larger files
check_big_lines=1000 # (about 64 kB each)
picture_files=100    # one-screen art files of the picture batch
tall_rows=2000       # rows of the tall picture
corpus_lines=200000  # the stream's coded file (about 12.8 MB)
art_rows=20000       # the stream's ANSI art (about 13 MB)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$samples/TINCTA.CFG" .  # the sample values, from the current directory

# Runs a command RUNS times interleaved with the others of its section; `bench NAME
# COMMAND` registers it, `measure` runs them all and prints each one's median.
names=()
commands=()
bench() {
  names+=("$1")
  commands+=("$2")
}

declare -A median_us
measure() {
  local -A times=()
  local r i t0 t1
  for ((r = 0; r < runs; ++r)); do
    for i in "${!names[@]}"; do
      t0=$(date +%s%N)
      bash -c "${commands[$i]}" >/dev/null 2>&1 || true
      t1=$(date +%s%N)
      times[$i]+="$(((t1 - t0) / 1000)) "
    done
  done
  for i in "${!names[@]}"; do
    median_us[${names[$i]}]=$(tr ' ' '\n' <<<"${times[$i]}" | grep . | sort -n |
      awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')
  done
  names=()
  commands=()
}

ms() { awk -v us="${median_us[$1]}" 'BEGIN {printf "%.1f ms", us / 1000}'; }
ratio() { awk -v a="${median_us[$1]}" -v b="${median_us[$2]}" 'BEGIN {printf "%.2f", a / b}'; }
per_second() {  # NAME COUNT: COUNT a second
  awk -v us="${median_us[$1]}" -v n="$2" 'BEGIN {printf "%.0f", n / (us / 1e6)}'
}
mb_per_second() {  # NAME BYTES
  awk -v us="${median_us[$1]}" -v n="$2" 'BEGIN {printf "%.0f MB/s", n / 1e6 / (us / 1e6)}'
}

check_jobs() {  # DIR WHAT: the check of the folder DIR (WHAT says what it holds), by jobs
  local dir=$1 files bytes jobs all
  files=$(find "$dir" -type f | wc -l)
  bytes=$(find "$dir" -type f -exec cat {} + | wc -c)
  all=$(nproc)
  jobs="1 2 4"
  [[ $all -gt 4 ]] && jobs="$jobs $all"
  for j in $jobs; do bench "j$j" "exec '$tincta' --check -j $j '$dir'"; done
  measure
  echo "check: $2, $files files, $bytes bytes, $runs runs"
  for j in $jobs; do
    echo "  -j $j: $(ms "j$j"), $(per_second "j$j" "$files") files/s," \
      "$(mb_per_second "j$j" "$bytes"); time against -j 1: $(ratio "j$j" j1)"
  done
}

check_folder() {  # FILES LINES: the check of a folder of FILES files of LINES lines, by jobs
  local dir="check-$1x$2"
  mkdir -p "$dir"
  "$gen" "$2" 1 --files "$1" "$dir"
  check_jobs "$dir" "generated files of $2 lines"
}

run_check() {
  check_folder "$check_files" "$check_lines"
  check_folder "$check_big_files" "$check_big_lines"
  # A folder of real display files, when one is given: what a sysop checks.
  if [[ -n $real_folder ]]; then check_jobs "$real_folder" "the files of $real_folder"; fi
}

run_pictures() {
  if ! command -v ansilove >/dev/null; then
    echo "pictures: ansilove is not installed (apt-get install ansilove)"
    return
  fi
  mkdir -p art out-all out-one out-peer
  "$gen" 25 1 art --files "$picture_files" art
  "$gen" "$tall_rows" 7 art >tall.ans
  bench all "exec '$tincta' --ansi --png out-all/ art"
  bench one "exec '$tincta' --ansi --png out-one/ -j 1 art"
  bench peer "for f in art/*; do ansilove -q -b 9 -o out-peer/\${f#art/}.png \"\$f\"; done"
  bench tall "exec '$tincta' --ansi --png tall.png tall.ans"
  bench tall_peer "exec ansilove -q -b 9 -o tall-peer.png tall.ans"
  measure
  echo "pictures: $picture_files screens of ANSI art (9-pixel cells), $runs runs"
  echo "  Tincta --png DIR/, every processor: $(ms all), $(per_second all "$picture_files")" \
    "pictures/s; time against the ansilove loop: $(ratio all peer)"
  echo "  Tincta --png DIR/ -j 1: $(ms one), $(per_second one "$picture_files") pictures/s;" \
    "time against the ansilove loop: $(ratio one peer)"
  echo "  a shell loop of ansilove: $(ms peer), $(per_second peer "$picture_files") pictures/s"
  echo "  tall picture ($tall_rows rows): Tincta $(ms tall), ansilove $(ms tall_peer);" \
    "time against ansilove: $(ratio tall tall_peer)"
}

run_stream() {
  "$gen" "$corpus_lines" 1 continuous >corpus.asc
  (echo '@#' && "$gen" "$art_rows" 3 art) >art.ans
  local corpus art
  corpus=$(wc -c <corpus.asc)
  art=$(wc -c <art.ans)
  bench stream "exec '$tincta' corpus.asc"
  bench ansi "exec '$tincta' --ansi art.ans"
  bench wc "exec wc -l corpus.asc"
  bench cat "exec cat corpus.asc"
  bench wc_art "exec wc -l art.ans"
  bench cat_art "exec cat art.ans"
  measure
  echo "stream: coded file $corpus bytes, ANSI art $art bytes, output to /dev/null, $runs runs"
  echo "  Tincta FILE: $(ms stream), $(mb_per_second stream "$corpus");" \
    "time against wc -l: $(ratio stream wc), against cat: $(ratio stream cat)"
  echo "  Tincta --ansi ART: $(ms ansi), $(mb_per_second ansi "$art");" \
    "time against wc -l: $(ratio ansi wc_art), against cat: $(ratio ansi cat_art)"
  echo "  wc -l: $(mb_per_second wc "$corpus"); cat: $(mb_per_second cat "$corpus")"
}

case $what in
  check) run_check ;;
  pictures) run_pictures ;;
  stream) run_stream ;;
  all) run_check && run_pictures && run_stream ;;
  *)
    echo "usage: archive_bench.sh BUILD [check|pictures|stream|all] [RUNS]" >&2
    exit 2
    ;;
esac
