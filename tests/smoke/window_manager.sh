#!/usr/bin/env bash
# Starts the real program under Xvfb with the openbox window manager, which
# gives every window a frame (title bar and border):
#  1. four starts in a row, each closed with Alt+F4: the window stands at the
#     saved place and size, frame included, and saves them unchanged;
#  2. closed while maximised, it saves the place and size it had before, and
#     the next start opens there; saved taller than the screen, it opens
#     within the screen;
#  3. the login window and the dialogs 修改用户名, 修改密码, 分组 and 关于
#     are offered no maximising by the window manager, and Escape closes
#     each dialog.
# Arguments: the program file, the data-file tool. Exits 77 (skipped) when a
# tool it needs is not installed or openbox does not start.
set -euo pipefail
program=$1 mkdata=$2
for tool in openbox xvfb-run xdotool xprop xwininfo sqlcipher; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The user's own notebook, should one be made, stays in the work folder.
mkdir "$work/home" "$work/data"
export HOME="$work/home" XDG_DATA_HOME="$work/data"
cp "$program" "$work/mjjx.bin"
"$mkdata" "$work/mjjx.dat" >/dev/null
source "$(dirname "$0")/sqlcipher.sh"

# Place and size as designed, well inside the 1280 x 1024 screen.
sql "UPDATE 初始化 SET Left = 100, Top = 80, W = 878, H = 612;" >/dev/null

# Everything below runs inside one virtual display with openbox in it.
steps='
  set -euo pipefail
  unset QT_QPA_PLATFORM
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  for i in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || exit 77
  source "$(dirname "$script")/sqlcipher.sh"
  saved() { echo "$(setting Left),$(setting Top),$(setting W),$(setting H)"; }

  # The program'"'"'s window whose title is exactly $1, once it is shown and
  # at least $2 pixels wide (the small window that shows the opening'"'"'s
  # progress bears the program'"'"'s name too).
  window() {
    local w width
    for i in $(seq 600); do
      for w in $(xdotool search --all --onlyvisible --pid "$pid" --name "^$1\$" 2>/dev/null); do
        width=$(xwininfo -id "$w" 2>/dev/null | sed -n "s/.*Width: *//p")
        [[ -n $width ]] && (( width >= ${2:-0} )) && { echo "$w"; return; }
      done
      sleep 0.1
    done
  }
  # The inside of window $1 on the screen: sets X, Y, WIDTH and HEIGHT.
  inside() {
    local info
    info=$(xwininfo -id "$1")
    X=$(sed -n "s/.*Absolute upper-left X: *//p" <<<"$info")
    Y=$(sed -n "s/.*Absolute upper-left Y: *//p" <<<"$info")
    WIDTH=$(sed -n "s/.*Width: *//p" <<<"$info")
    HEIGHT=$(sed -n "s/.*Height: *//p" <<<"$info")
  }
  # Its outer frame as "left,top,width,height": the inside and the frame
  # the window manager announces.
  outer() {
    local l r t b
    inside "$1"
    read -r l r t b <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS | sed "s/.*= //; s/,//g")"
    echo "$((X - l)),$((Y - t)),$((WIDTH + l + r)),$((HEIGHT + t + b))"
  }
  maximise_offered() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE; }
  run() { "$work/mjjx.bin" 2>>"$work/stderr" & pid=$!; }
  # Starts the program and waits for its notebook window: $w.
  start() { run; w=$(window 墨笺锦匣 400); settle; }
  # Closes it as the window manager does, and waits for the end.
  finish() { close_by_window_manager "$w"; ended; }
  ended() { timeout 60 bash -c "while kill -0 $pid 2>/dev/null; do sleep 0.1; done"; wait $pid; }
  close_by_window_manager() { xdotool windowactivate --sync "$1" key --clearmodifiers alt+F4; }
  settle() { sleep 1; }
'

under_openbox() {
  # A display number taken by another virtual display at the same moment
  # leaves openbox without a display: such a start is tried again.
  for attempt in 1 2 3; do
    set +e
    xvfb-run -a -n $((100 + RANDOM % 800)) -s "-ac -screen 0 1280x1024x24" env work="$work" script="$0" MJJX_DATA_PASSWORD="$MJJX_DATA_PASSWORD" \
      bash -c "$steps $1"
    status=$?
    set -e
    [[ $status -eq 77 ]] || break
    sleep 1
  done
  if [[ $status -eq 77 ]]; then
    echo "openbox did not start under Xvfb: skipped"
    cat "$work/openbox.log" 2>/dev/null || true
    exit 77
  fi
  [[ $status -eq 0 ]] || { echo "the run under openbox failed with status $status"; cat "$work/stderr" 2>/dev/null; exit 1; }
}

# 1. Four sessions in a row.
under_openbox '
  for session in 1 2 3 4; do
    start
    shown=$(outer "$w")
    [[ $shown == 100,80,878,612 ]] || { echo "session $session shows the window at $shown"; exit 1; }
    finish
    [[ $(saved) == 100,80,878,612 ]] || { echo "session $session saved $(saved)"; exit 1; }
  done
'
echo "four sessions under openbox: shown and saved at 100,80,878,612 every time"

# 2. Closed maximised, then saved taller than the screen.
under_openbox '
  start
  inside "$w"
  # A double click on the title bar maximises.
  xdotool mousemove --sync $((X + 200)) $((Y - 8)) click --repeat 2 --delay 100 1
  for i in $(seq 50); do xprop -id "$w" _NET_WM_STATE | grep -q MAXIMIZED_VERT && break; sleep 0.1; done
  xprop -id "$w" _NET_WM_STATE | grep -q MAXIMIZED_VERT || { echo "the window did not maximise"; exit 1; }
  settle
  finish
  [[ $(saved) == 100,80,878,612 ]] || { echo "closed maximised, it saved $(saved)"; exit 1; }
  start
  shown=$(outer "$w")
  [[ $shown == 100,80,878,612 ]] || { echo "after closing maximised it opens at $shown"; exit 1; }
  finish

  sql "UPDATE 初始化 SET Top = 30, H = 1100;" >/dev/null
  start
  IFS=, read -r left top width height <<<"$(outer "$w")"
  (( top >= 0 && top + height <= 1024 )) || { echo "saved taller than the screen, it opens at $left,$top,$width,$height"; exit 1; }
  finish
'
echo "closed maximised it saved and reopened at 100,80,878,612; saved taller than the screen it opened within it"

# 3. The fixed dialogs, with a password so that the login window shows.
sql "UPDATE 初始化 SET Left = 100, Top = 80, W = 878, H = 612; UPDATE 用户表 SET 密码 = 'K7ghte7kxijw58fklp7R';"
under_openbox '
  run
  w=$(window 登录)
  settle
  maximise_offered "$w" && { echo "the login window can be maximised"; exit 1; }
  xdotool windowactivate --sync "$w" type --delay 50 abc123
  xdotool key Return
  main=$(window 墨笺锦匣 400)
  settle
  # The check itself: the main window can be resized, and maximised.
  maximise_offered "$main" || { echo "the main window is offered no maximising: the check sees nothing"; exit 1; }
  # The command buttons stand against the right edge, each "a" wide; the
  # width follows the inside width as the layout computes it.
  inside "$main"
  cw=$WIDTH
  g=47; (( cw - 26 - 72 - 59 - 584 > 0 )) && g=92
  b=$(( (cw - 26 - g - 72 - 59 - 14) / 10 ))
  (( cw < 555 )) && b=$(( (cw - 26 - g - 14) / 10 ))
  a=$b; (( b > 46 )) && a=46; (( b > 64 )) && a=64
  for button in "7 分组" "4 修改用户名" "3 修改密码" "2 关于 墨笺锦匣"; do
    read -r k title <<<"$button"
    xdotool windowactivate --sync "$main" mousemove --sync $((X + cw - 3 - k * a + a / 2)) $((Y + 14)) click 1
    d=$(window "$title")
    [[ -n $d ]] || { echo "the dialog $title did not open"; exit 1; }
    settle
    maximise_offered "$d" && { echo "the dialog $title can be maximised"; exit 1; }
    xdotool windowactivate --sync "$d" key Escape
    timeout 20 bash -c "while xdotool search --all --onlyvisible --pid $pid --name \"^$title\$\" >/dev/null; do sleep 0.1; done" \
      || { echo "Escape did not close $title"; exit 1; }
  done
  close_by_window_manager "$main"
  ended
'
echo "login, 分组, 修改用户名, 修改密码 and 关于: no maximising offered, and Escape closed each dialog"
