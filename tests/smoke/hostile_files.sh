#!/usr/bin/env bash
# Starts the real program under Xvfb on data files it did not write itself:
#  1. a zero-length data file: the error box says it is not a notebook, one
#     line on standard error says the same, and the program ends with status 1
#     without touching the file;
#  2. a notebook holding an entry whose row id lies near 2^63: the program
#     opens it and ends normally by its "退出" button;
#  3. when run as root and util-linux's setpriv is there: a read-only data
#     file in a folder the user cannot write, opened by an unprivileged user.
#     The program opens it for reading only, says so once, and "退出" still
#     ends it (after telling that the settings could not be saved); the file
#     is left as it was.
# Arguments: the program file, the data-file tool, the schema.
set -euo pipefail
program=$1 mkdata=$2 schema=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$program" "$work/mjjx.bin"
export work

sql() {
  printf "PRAGMA key = '%s';\nPRAGMA cipher_page_size = 4096;\nPRAGMA kdf_iter = 64000;\n%s\n" \
    "$MJJX_DATA_PASSWORD" "$1" | sqlcipher "$work/mjjx.dat" >/dev/null
}

# 1. Zero-length.
: > "$work/mjjx.dat"
set +e
xvfb-run -a -s "-screen 0 1280x1024x24" bash -uo pipefail -c '
  unset QT_QPA_PLATFORM
  "$work/mjjx.bin" 2>"$work/stderr" & pid=$!
  timeout 60 xdotool search --sync --onlyvisible --name "^墨笺锦匣$" >/dev/null
  xdotool key Return
  wait $pid
'
status=$?
set -e
[[ $status -eq 1 ]] || { echo "a zero-length file ended with status $status, not 1"; exit 1; }
[[ ! -s "$work/mjjx.dat" ]] || { echo "the zero-length file was written"; exit 1; }
lines=$(grep -c '^墨笺锦匣: ' "$work/stderr" || true)
[[ $lines -eq 1 ]] || { echo "expected one line on standard error, got:"; cat "$work/stderr"; exit 1; }
grep -q '^墨笺锦匣: .*不是墨笺锦匣的数据文件' "$work/stderr" \
  || { echo "standard error does not say the file is no notebook:"; cat "$work/stderr"; exit 1; }
echo "a zero-length file: $(grep '^墨笺锦匣: ' "$work/stderr")"

# 2. A row id near 2^63.
rm "$work/mjjx.dat"
"$mkdata" "$schema" "$work/mjjx.dat" >/dev/null
sql "INSERT INTO 墨笺锦匣 (rowid, 分组, 标题) VALUES (9223372036854775000, 1, '最后');"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -euo pipefail -c '
  unset QT_QPA_PLATFORM
  "$work/mjjx.bin" & pid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name "^墨笺锦匣$" | head -n 1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --sync $((X + 818 + 20)) $((Y + 3 + 11)) click 1
  timeout 60 bash -c "while kill -0 $pid 2>/dev/null; do sleep 0.1; done"
  wait $pid
'
echo "a row id near 2^63: the notebook opened and closed"

# 3. Read-only, as a user who cannot write.
if [[ $(id -u) -ne 0 ]] || ! command -v setpriv >/dev/null; then
  echo "not root or no setpriv: the read-only run as another user is left out"
  exit 0
fi
chmod 444 "$work/mjjx.dat"
chmod 555 "$work"
before=$(md5sum < "$work/mjjx.dat")
set +e
xvfb-run -a -s "-ac -screen 0 1280x1024x24" bash -uo pipefail -c '
  unset QT_QPA_PLATFORM XAUTHORITY
  # The leak check of the sanitizer build needs to trace the process, which
  # an unprivileged user may not do; the other runs keep it.
  HOME=/tmp ASAN_OPTIONS=detect_leaks=0 \
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$work/mjjx.bin" 2>"$work/stderr" & pid=$!
  timeout 60 xdotool search --sync --onlyvisible --name "^信息$" >/dev/null || exit 11
  xdotool key Return
  window=$(timeout 60 xdotool search --sync --onlyvisible --name "^墨笺锦匣 \[只读\]$" | head -n 1)
  [[ -n $window ]] || exit 12
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --sync $((X + 818 + 20)) $((Y + 3 + 11)) click 1
  # The settings cannot be saved: the error box says so, and Enter ends it.
  timeout 60 xdotool search --sync --onlyvisible --name "^墨笺锦匣$" >/dev/null || exit 13
  xdotool key Return
  timeout 60 bash -c "while kill -0 $pid 2>/dev/null; do sleep 0.1; done"
  wait $pid
'
status=$?
set -e
chmod 755 "$work"
[[ $status -eq 0 ]] || { echo "the read-only run ended with status $status"; cat "$work/stderr"; exit 1; }
[[ $(md5sum < "$work/mjjx.dat") == "$before" ]] || { echo "the read-only file changed"; exit 1; }
echo "a read-only notebook as user nobody: opened for reading, told once, and closed by 退出"
