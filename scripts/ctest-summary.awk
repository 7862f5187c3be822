# Turns ctest's output into lines that fit an 80-column window: nothing for a test
# that passed (with tty=1, a counter kept on one line instead), one line for each other
# result, the output of a failed test as ctest gives it, and ctest's summary with long
# test names cut. rerun= is the command that runs the failed tests again.
BEGIN { width = 80; counter_shown = 0; failed = 0 }

function cut(text) { return length(text) > width ? substr(text, 1, width - 3) "..." : text }

function say(text) {
  if (counter_shown) { printf "\r\033[K"; counter_shown = 0 }
  print text
  fflush()
}

/^Internal ctest changing into directory/ || /^Test project / { next }
/^ *Start +[0-9]+: / { next }

# " 12/527 Test #449: Name ......   Passed    0.01 sec", or ***Failed, ***Timeout...
/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
  progress = $1
  line = $0
  sub(/^ *[0-9]+\/[0-9]+ Test +#/, "", line)
  number = line
  sub(/:.*/, "", number)
  sub(/^[0-9]+: /, "", line)
  name = line
  result = ""
  if (match(line, / \.\.\.+/)) {
    name = substr(line, 1, RSTART - 1)
    result = substr(line, RSTART + RLENGTH)
  }
  sub(/^ *(\*\*\*)?/, "", result)
  sub(/ +[0-9.]+ sec$/, "", result)
  if (result == "Passed") {
    if (tty) { printf "\r%s tests run", progress; counter_shown = 1; fflush() }
    next
  }
  if (result != "Skipped") failed++
  say(cut(sprintf("%-8s #%s %s", result, number, name)))
  next
}

# The lists under "The following tests FAILED:" and "...did not run:".
/^\t *[0-9]+ - / {
  line = $0
  sub(/^\t */, "", line)
  number = line
  sub(/ - .*/, "", number)
  sub(/^[0-9]+ - /, "", line)
  result = ""
  if (match(line, / \([^()]*\)$/)) {
    result = substr(line, RSTART + 2, RLENGTH - 3)
    line = substr(line, 1, RSTART - 1)
  }
  say(cut(sprintf("  %-8s #%s %s", result, number, line)))
  next
}

{ say($0) }

END {
  if (counter_shown) { printf "\r\033[K"; fflush() }
  if (failed && rerun != "") print "Rerun them: " rerun
}
