#!/usr/bin/env bash
# Starts the real program under Xvfb, twice:
#  1. beside a fresh data file: waits for its window, clicks "退出" with the
#     pointer and checks that closing saved the settings row;
#  2. with no data file: the error box appears, Enter closes it, and the
#     program ends with a non-zero status without creating a file.
# Arguments: the program file, the data-file tool, the schema.
set -euo pipefail
program=$1 mkdata=$2 schema=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$program" "$work/mjjx.bin"
"$mkdata" "$schema" "$work/mjjx.dat" >/dev/null

# The settings row read through the sqlcipher shell; the key goes in on stdin.
setting() {
  printf "PRAGMA key = '%s';\nPRAGMA cipher_page_size = 4096;\nPRAGMA kdf_iter = 64000;\nSELECT %s FROM 初始化;\n" \
    "$MJJX_DATA_PASSWORD" "$1" | sqlcipher "$work/mjjx.dat" | tail -n 1
}
sql() {
  printf "PRAGMA key = '%s';\nPRAGMA cipher_page_size = 4096;\nPRAGMA kdf_iter = 64000;\n%s\n" \
    "$MJJX_DATA_PASSWORD" "$1" | sqlcipher "$work/mjjx.dat" >/dev/null
}

# One entry in the group shown at start and a saved offset far beyond it: the
# start moves to the last row, and the save on closing writes 0.
sql "INSERT INTO 墨笺锦匣 (分组, 标题) VALUES (1, '一条'); UPDATE 初始化 SET 分组 = 1, 指针 = 5, Left = 40, Top = 30;"

export work
xvfb-run -a -s "-screen 0 1280x1024x24" bash -euo pipefail -c '
  unset QT_QPA_PLATFORM
  "$work/mjjx.bin" & pid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name "^墨笺锦匣$" | head -n 1)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # "退出" stands at 818, 3 (43 x 23) in the client area as designed.
  xdotool mousemove --sync $((X + 818 + 20)) $((Y + 3 + 11)) click 1
  timeout 60 bash -c "while kill -0 $pid 2>/dev/null; do sleep 0.1; done"
  wait $pid
'
[[ $(setting 指针) == 0 ]] || { echo "指针 not saved: $(setting 指针)"; exit 1; }
[[ $(setting Left) == 40 ]] || { echo "Left not saved: $(setting Left)"; exit 1; }
echo "closing by the 退出 button saved the settings"

rm "$work/mjjx.dat"
set +e
xvfb-run -a -s "-screen 0 1280x1024x24" bash -uo pipefail -c '
  unset QT_QPA_PLATFORM
  "$work/mjjx.bin" & pid=$!
  timeout 60 xdotool search --sync --onlyvisible --name "^墨笺锦匣$" >/dev/null
  xdotool key Return
  wait $pid
'
status=$?
set -e
[[ $status -ne 0 ]] || { echo "the program did not fail without its data file"; exit 1; }
[[ ! -e "$work/mjjx.dat" ]] || { echo "the program created a data file"; exit 1; }
echo "without its data file the program showed the error box and ended with status $status"
