#!/usr/bin/env bash
# Starts the real program under Xvfb:
#  1. beside a fresh data file: waits for its window, clicks "退出" with the
#     pointer and checks that closing saved the settings row;
#  2. with no data file: the error box appears, Enter closes it, and the
#     program ends with a non-zero status without creating a file;
#  3. with a zero-length data file: the error box and one line on standard
#     error say it is not a notebook, and the program ends with status 1
#     without touching the file;
#  4. on a notebook holding an entry whose row id lies near 2^63: it opens,
#     and "退出" ends it;
#  5. when run as root with util-linux's setpriv: a read-only data file in a
#     folder the user cannot write, opened by an unprivileged user. The
#     program opens it for reading only and says so once; "退出" still ends
#     it, after telling that the settings could not be saved; the file stays
#     as it was.
# Arguments: the program file, the data-file tool, the schema.
set -euo pipefail
program=$1 mkdata=$2 schema=$3
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"

cp "$program" "$work/mjjx.bin"
"$mkdata" "$schema" "$work/mjjx.dat" >/dev/null

# The settings row read, and statements run, through the sqlcipher shell.
source "$(dirname "$0")/sqlcipher.sh"

# Steps inside the virtual display. `run` starts the program ($run_as before
# it, standard error into $work/stderr); `click_exit` waits for the window
# whose title matches $1 and clicks "退出" (818, 3, 43 x 23 in the client
# area as designed); `answer` waits for a window titled $1 and presses Enter.
steps='
  unset QT_QPA_PLATFORM
  run() { $run_as "$work/mjjx.bin" 2>"$work/stderr" & pid=$!; }
  click_exit() {
    window=$(timeout 60 xdotool search --sync --onlyvisible --name "$1" | head -n 1)
    [[ -n $window ]] || exit 12
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --sync $((X + 818 + 20)) $((Y + 3 + 11)) click 1
  }
  answer() { timeout 60 xdotool search --sync --onlyvisible --name "$1" >/dev/null || exit 11; xdotool key Return; }
  ended() { timeout 60 bash -c "while kill -0 $pid 2>/dev/null; do sleep 0.1; done"; wait $pid; }
'
# Runs the steps given under Xvfb; its status is the program's.
under_xvfb() {
  set +e
  xvfb-run -a -s "-ac -screen 0 1280x1024x24" env work="$work" run_as="${run_as:-}" \
    bash -uo pipefail -c "$steps $1"
  status=$?
  set -e
}

# 1. One entry in the group shown at start and a saved offset far beyond it:
# the start moves to the last row, and the save on closing writes 0.
sql "INSERT INTO 墨笺锦匣 (分组, 标题) VALUES (1, '一条'); UPDATE 初始化 SET 分组 = 1, 指针 = 5, Left = 40, Top = 30;"
under_xvfb 'run; click_exit "^墨笺锦匣$"; ended'
[[ $status -eq 0 ]] || { echo "closing by 退出 ended with status $status"; exit 1; }
[[ $(setting 指针) == 0 ]] || { echo "指针 not saved: $(setting 指针)"; exit 1; }
[[ $(setting Left) == 40 ]] || { echo "Left not saved: $(setting Left)"; exit 1; }
echo "closing by the 退出 button saved the settings"

# 2. No data file.
rm "$work/mjjx.dat"
under_xvfb 'run; answer "^墨笺锦匣$"; ended'
[[ $status -ne 0 ]] || { echo "the program did not fail without its data file"; exit 1; }
[[ ! -e "$work/mjjx.dat" ]] || { echo "the program created a data file"; exit 1; }
echo "without its data file the program showed the error box and ended with status $status"

# 3. A zero-length data file.
: > "$work/mjjx.dat"
under_xvfb 'run; answer "^墨笺锦匣$"; ended'
[[ $status -eq 1 ]] || { echo "a zero-length file ended with status $status, not 1"; exit 1; }
[[ ! -s "$work/mjjx.dat" ]] || { echo "the zero-length file was written"; exit 1; }
[[ $(grep -c '^墨笺锦匣: ' "$work/stderr" || true) -eq 1 ]] \
  && grep -q '^墨笺锦匣: .*不是墨笺锦匣的数据文件' "$work/stderr" \
  || { echo "standard error does not say in one line that the file is no notebook:"; cat "$work/stderr"; exit 1; }
echo "a zero-length file: $(grep '^墨笺锦匣: ' "$work/stderr")"

# 4. A row id near 2^63.
rm "$work/mjjx.dat"
"$mkdata" "$schema" "$work/mjjx.dat" >/dev/null
sql "INSERT INTO 墨笺锦匣 (rowid, 分组, 标题) VALUES (9223372036854775000, 1, '最后');"
under_xvfb 'run; click_exit "^墨笺锦匣$"; ended'
[[ $status -eq 0 ]] || { echo "a row id near 2^63: status $status"; cat "$work/stderr"; exit 1; }
echo "a row id near 2^63: the notebook opened and closed"

# 5. Read-only, as a user who cannot write.
if [[ $(id -u) -ne 0 ]] || ! command -v setpriv >/dev/null; then
  echo "not root, or no setpriv: the read-only run as another user is left out"
  exit 0
fi
chmod 444 "$work/mjjx.dat"
chmod 555 "$work"
before=$(md5sum < "$work/mjjx.dat")
# The sanitizer build's leak check traces the process, which an unprivileged
# user may not do; the other runs keep it.
run_as="env HOME=/tmp ASAN_OPTIONS=detect_leaks=0 setpriv --reuid=nobody --regid=nogroup --clear-groups"
under_xvfb 'run; answer "^信息$"; click_exit "^墨笺锦匣 \[只读\]$"; answer "^墨笺锦匣$"; ended'
[[ $status -eq 0 ]] || { echo "the read-only run ended with status $status"; cat "$work/stderr"; exit 1; }
[[ $(md5sum < "$work/mjjx.dat") == "$before" ]] || { echo "the read-only file changed"; exit 1; }
echo "a read-only notebook as user nobody: opened for reading, told once, and ended by 退出"
