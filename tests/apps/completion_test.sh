#!/usr/bin/env bash
# The bash completion: the options the program's --help lists, the values options take,
# the check's rule names after --select and --ignore, file names otherwise.
# Usage: completion_test.sh COMPLETION_SCRIPT BUILD_DIR SAMPLES_DIR
set -u
completion=/usr/share/bash-completion/bash_completion
[ -r "$completion" ] || { echo "bash-completion is not installed"; exit 77; }
. "$completion"
. "$1"
# The programs by both their names, as the package installs them.
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
build=$(cd "$2" && pwd)
for name in Tincta tincta:Tincta TNCCFG tnccfg:TNCCFG; do
  ln -s "$build/${name#*:}" "$bin/${name%%:*}"
done
PATH="$bin:$PATH"
cd "$3" || exit 1
compopt() { :; }  # only inside a completion readline started

failed=0
# expect "WANTED REPLY" WORD...: the reply to completing the last word.
expect() {
  local want=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  local prev=""
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  "_$(tr '[:upper:]' '[:lower:]' <<< "${COMP_WORDS[0]}")" "${COMP_WORDS[0]}" \
    "${COMP_WORDS[COMP_CWORD]}" "$prev"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  if [ "$got" != "$want " ]; then
    echo "completing '${COMP_WORDS[*]}': got '$got', want '$want '"
    failed=1
  fi
}

expect "--check" Tincta --ch
expect "--loop" Tincta --gif out.gif --lo
expect "--font --font-width --format" tincta --fo
expect "--help --html" Tincta WELCOME.ASC --h
expect "mci-width" Tincta --ignore mci-w
expect "mci-width,cut-code" Tincta --check --select mci-width,cut
expect "stray-pipe" Tincta --ignore=stray-p
expect "json text" Tincta --format ""
expect "8 9" Tincta --font-width ""
expect "caller" Tincta --baud ""
expect "caller" Tincta --baud=c
expect "" Tincta --baud 24
expect "adf ansi bin idf text tundra xbin" Tincta --type ""
expect "xbin" Tincta --type=x
expect "--no-ansi --no-ice" Tincta --no
expect "WELCOME.ASC" Tincta --config WEL
expect "auto avatar ctrl-a heart pcboard pipe-extended" Tincta --dialect ""
expect "pcboard pipe-extended" Tincta --dialect=p
expect "adf ansi" Tincta --type a
expect "text tundra" Tincta --type=t
expect "WELCOME.ASC" Tincta WEL
expect "WELCOME.ASC" Tincta --png WEL
expect "--help" TNCCFG --he
expect "--version" tnccfg --vers
exit $failed
