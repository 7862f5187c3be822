#!/usr/bin/env bash
# One picture in each other board's dialect, through the built viewer in every mode that
# writes a file or a stream: each form's PNG, web page and screen text are the ANSI form's,
# byte for byte; --check in its dialect finds nothing; --dialect auto takes .PCB and .AVT
# files as their dialects by name alone.
# Usage: dialect_modes_test.sh TINCTA TINCTA_DIALECTFORMS SAMPLES_DIR
set -u
tincta=$1
forms=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$3/TINCTA.CFG" "$dir/" || exit 1
cd "$dir" || exit 1
"$forms" . || exit 1
"$tincta" --ansi --png ANS.png PICTURE.ANS || exit 1
"$tincta" --ansi --html ANS.html PICTURE.ANS || exit 1
"$tincta" --ansi PICTURE.ANS > ANS.txt || exit 1
failed=0
fail() {
  echo "$*"
  failed=1
}
for dialect in ctrl-a pcboard avatar heart pipe-extended; do
  file=PICTURE.$dialect
  "$tincta" --dialect "$dialect" --png "$dialect.png" "$file" || fail "$dialect: --png failed"
  cmp -s ANS.png "$dialect.png" || fail "$dialect: the PNG differs from the ANSI form's"
  "$tincta" --dialect "$dialect" --html "$dialect.html" "$file" || fail "$dialect: --html failed"
  # The page's title is the file's name.
  cmp -s <(grep -v '<title>' ANS.html) <(grep -v '<title>' "$dialect.html") ||
    fail "$dialect: the web page differs from the ANSI form's"
  "$tincta" --dialect "$dialect" "$file" > "$dialect.txt" || fail "$dialect: the stream failed"
  cmp -s ANS.txt "$dialect.txt" || fail "$dialect: the screen text differs from the ANSI form's"
  report=$("$tincta" --check --dialect "$dialect" "$file" 2> /dev/null) ||
    fail "$dialect: --check: $report"
  [ -z "$report" ] || fail "$dialect: --check reports: $report"
  "$tincta" --dialect auto --png "auto-$dialect.png" "$file" || fail "$dialect: auto failed"
  cmp -s ANS.png "auto-$dialect.png" || fail "$dialect: --dialect auto takes it otherwise"
done
for named in pcboard:BOARD.PCB avatar:ART.avt; do
  dialect=${named%%:*}
  file=${named#*:}
  # Plain text before the codes leaves their count short of deciding: the name decides.
  { printf 'Hello\r\n'; cat "PICTURE.$dialect"; } > "$file"
  "$tincta" --dialect "$dialect" --png "$file.png" "$file" || fail "$file: --png failed"
  "$tincta" --dialect auto --png "$file-auto.png" "$file" || fail "$file: auto failed"
  cmp -s "$file.png" "$file-auto.png" || fail "$file: --dialect auto takes it otherwise"
  report=$("$tincta" --check "$file" 2> /dev/null)
  case $report in
    *"--dialect $dialect shows it"*"[other-dialect]") ;;
    *) fail "$file: --check names no dialect: $report" ;;
  esac
done
exit $failed
