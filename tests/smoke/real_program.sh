#!/usr/bin/env bash
# Starts the real program under Xvfb:
#  1. beside a fresh data file: waits for its window, clicks "退出" with the
#     pointer and checks that closing saved the settings row;
#  2. with no data file beside it: the program makes the user's notebook
#     in XDG_DATA_HOME (folder mode 700, file mode 600, the delivered
#     content) and opens it; the next start opens it again as it was left.
#     A data folder that is missing, or that the user cannot write, gives
#     the error box and one line on standard error naming the folder, and
#     status 1; nothing is made;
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
# Unprivileged runs are those of user nobody when run as root, of the user
# otherwise.
# Arguments: the program file, the data-file tool.
set -euo pipefail
program=$1 mkdata=$2

# Without the tools that drive the program the test skips (77), saying why.
for tool in xvfb-run xdotool sqlcipher; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
# The user's own notebook, should one be made, stays in the work folder.
mkdir "$work/home" "$work/data"
export HOME="$work/home" XDG_DATA_HOME="$work/data"

cp "$program" "$work/mjjx.bin"
"$mkdata" "$work/mjjx.dat" >/dev/null

# SQL through the sqlcipher shell, on the data file beside the program unless
# another is given.
source "$(dirname "$0")/sqlcipher.sh"

# Steps inside the virtual display. `run` starts the program ($run_as before
# it, standard error into $work/stderr); `click_exit` waits for the window
# whose title matches $1 and clicks "退出" (818, 3, 43 x 23 in the client
# area as designed); `answer` waits for a window titled $1 and presses Enter.
steps='
  unset QT_QPA_PLATFORM
  run() { $run_as "$work/mjjx.bin" 2>"$work/stderr" & pid=$!; }
  click_exit() {
    # A slow start shows the opening window (320 pixels wide) under the same
    # title first: the notebook window is the wider one.
    local found=
    for _ in $(seq 600); do
      for window in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
        geometry=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null) || continue
        eval "$geometry"
        if (( WIDTH > 320 )); then found=$window; break 2; fi
      done
      sleep 0.1
    done
    [[ -n $found ]] || exit 12
    xdotool mousemove --sync $((X + 818 + 20)) $((Y + 3 + 11)) click 1
  }
  answer() { timeout 60 xdotool search --sync --onlyvisible --name "$1" >/dev/null || exit 11; xdotool key Return; }
  ended() {
    timeout 60 bash -c "while kill -0 $pid 2>/dev/null; do sleep 0.1; done"
    wait $pid
    local s=$?
    echo $s >"$work/status"
    return $s
  }
'
# Runs the steps given under Xvfb; its status is the program's. The search
# for a free display starts at a number of its own, so that suites running
# side by side do not start on the same display at the same moment.
under_xvfb() {
  set +e
  rm -f "$work/status"
  xvfb-run -a -n $((100 + RANDOM % 800)) -s "-ac -screen 0 1280x1024x24" env work="$work" run_as="${run_as:-}" \
    XDG_DATA_HOME="${data_home:-$XDG_DATA_HOME}" bash -uo pipefail -c "$steps $1"
  status=$?
  # Once the program has ended, its own status: on a busy machine xvfb-run
  # now and then fails to remove its temporary folder and ends with a status
  # of its own.
  [[ -s "$work/status" ]] && status=$(<"$work/status")
  set -e
}

# 1. One entry in the group shown at start and a saved offset far beyond it:
# the start moves to the last row, and the save on closing writes 0.
sql "INSERT INTO 墨笺锦匣 (分组, 标题) VALUES (1, '一条'); UPDATE 初始化 SET 分组 = 1, 指针 = 5, Left = 40, Top = 30;" >/dev/null
under_xvfb 'run; click_exit "^墨笺锦匣$"; ended'
[[ $status -eq 0 ]] || { echo "closing by 退出 ended with status $status"; cat "$work/stderr"; exit 1; }
[[ $(setting 指针) == 0 ]] || { echo "指针 not saved: $(setting 指针)"; exit 1; }
[[ $(setting Left) == 40 ]] || { echo "Left not saved: $(setting Left)"; exit 1; }
echo "closing by the 退出 button saved the settings"

# 2. No data file beside the program: the user's own, made at the first start.
[[ -z $(ls -A "$work/data") ]] || { echo "a notebook was made while one lay beside the program"; exit 1; }
rm "$work/mjjx.dat"
user_notebook="$work/data/mjjx/mjjx.dat"
under_xvfb 'run; click_exit "^墨笺锦匣$"; ended'
[[ $status -eq 0 ]] || { echo "the first start without a data file ended with status $status"; cat "$work/stderr"; exit 1; }
[[ ! -e "$work/mjjx.dat" ]] || { echo "the program made a data file beside itself"; exit 1; }
[[ -f "$user_notebook" ]] || { echo "no notebook in XDG_DATA_HOME"; exit 1; }
[[ $(stat -c %a "$work/data/mjjx") == 700 && $(stat -c %a "$user_notebook") == 600 ]] \
  || { echo "modes $(stat -c %a "$work/data/mjjx") and $(stat -c %a "$user_notebook"), not 700 and 600"; exit 1; }
[[ $(sql "SELECT group_concat(分组, ',') FROM 分组;" "$user_notebook") == 全部,笔记 \
   && $(sql "SELECT 用户 FROM 用户表;" "$user_notebook") == 用户 ]] \
  || { echo "the new notebook has not the delivered content"; exit 1; }
sql "INSERT INTO 墨笺锦匣 (分组, 标题) VALUES (1, '第二次');" "$user_notebook" >/dev/null
made=$(stat -c %i "$user_notebook")
under_xvfb 'run; click_exit "^墨笺锦匣$"; ended'
[[ $status -eq 0 && $(stat -c %i "$user_notebook") == "$made" \
   && $(sql "SELECT 标题 FROM 墨笺锦匣;" "$user_notebook") == 第二次 ]] \
  || { echo "the second start did not open the notebook as it was left (status $status)"; exit 1; }
echo "without a data file beside it the program made the user's notebook, and opened it again the next time"

# A data folder that is missing, or that the user cannot write.
if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null; then
  unprivileged="env ASAN_OPTIONS=detect_leaks=0 setpriv --reuid=nobody --regid=nogroup --clear-groups"
elif [[ $(id -u) -ne 0 ]]; then
  unprivileged=
else
  unprivileged=none
fi
mkdir -m 555 "$work/read-only"
for case in missing read-only; do
  [[ $case == read-only && $unprivileged == none ]] && { echo "root without setpriv: the read-only data folder is left out"; continue; }
  [[ $case == read-only ]] && run_as=$unprivileged || run_as=
  data_home="$work/$case"
  [[ $case == missing ]] && says=找不到 || says=没有写入权限
  under_xvfb 'run; answer "^墨笺锦匣$"; ended'
  run_as= data_home=
  [[ $status -eq 1 ]] || { echo "a $case data folder ended with status $status, not 1"; cat "$work/stderr"; exit 1; }
  line=$(grep '^墨笺锦匣: ' "$work/stderr" || true)
  [[ $line == *"$work/$case"* && $line != *"$work/$case/"* && $line == *"$says"* ]] \
    || { echo "standard error does not name the $case folder:"; cat "$work/stderr"; exit 1; }
  [[ $case == read-only && -z $(ls -A "$work/read-only") || $case == missing && ! -e "$work/missing" ]] \
    || { echo "something was made for a $case data folder"; exit 1; }
  echo "a $case data folder: $line"
done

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
"$mkdata" "$work/mjjx.dat" >/dev/null
sql "INSERT INTO 墨笺锦匣 (rowid, 分组, 标题) VALUES (9223372036854775000, 1, '最后');" >/dev/null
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
