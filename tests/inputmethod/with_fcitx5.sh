#!/usr/bin/env bash
# Runs a test binary where Chinese is typed as on a desktop: on a display of
# its own (Xvfb) with a window manager (openbox, for the close boxes), a
# private D-Bus session and fcitx5 with its pinyin engine, configured in a
# private home with the input methods keyboard-us and pinyin, pinyin on in
# every text box from the start. The binary runs on the xcb platform with
# fcitx5's Qt front end. Exits 77 (skipped) when something it needs is not
# installed or fcitx5 does not start; everything it starts it ends.
# Arguments: the test binary, then its own arguments.
set -uo pipefail
binary=$1
shift

skip() {
  echo "skipped: $*"
  exit 77
}

for tool in Xvfb dbus-daemon dbus-send xprop openbox fcitx5 fcitx5-remote xdotool; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh installs it)"
done
frontend=$(find /usr/lib -path '*qt6/plugins/platforminputcontexts/libfcitx5platforminputcontextplugin.so' -print -quit)
[[ -n $frontend ]] || skip "fcitx5's Qt 6 front end is not installed (fcitx5-frontend-qt6)"
[[ -n $(find /usr/lib -path '*/fcitx5/libpinyin.so' -print -quit) ]] \
  || skip "fcitx5's pinyin engine is not installed (fcitx5-chinese-addons)"

work=$(mktemp -d)
pids=()
finish() {
  local pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill "$pid" 2>/dev/null && timeout 5 tail --pid="$pid" -f /dev/null
    kill -9 "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap finish EXIT

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_CONFIG_HOME/fcitx5/conf" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cat >"$XDG_CONFIG_HOME/fcitx5/profile" <<'PROFILE'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
PROFILE
cat >"$XDG_CONFIG_HOME/fcitx5/config" <<'CONFIG'
[Behavior]
ActiveByDefault=True
ShareInputState=No
CONFIG
cat >"$XDG_CONFIG_HOME/fcitx5/conf/pinyin.conf" <<'PINYIN'
CloudPinyinEnabled=False
Prediction=False
PINYIN

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 20 test -s "$work/display" || skip "Xvfb did not start: $(tail -n 3 "$work/xvfb.log")"
export DISPLAY=:$(head -n 1 "$work/display")

dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/bus" 2>"$work/dbus.log" &
pids+=($!)
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
wait_for 20 dbus-send --session --dest=org.freedesktop.DBus --type=method_call / org.freedesktop.DBus.Peer.Ping \
  || skip "the D-Bus session did not start: $(tail -n 3 "$work/dbus.log")"

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for 20 xprop -root -notype _NET_SUPPORTING_WM_CHECK || skip "openbox did not start: $(tail -n 3 "$work/openbox.log")"

# Only what typing Chinese needs: the X and D-Bus front ends, the panel that
# shows the candidates, pinyin with its punctuation.
fcitx5 -D --disable=all --enable=xcb,dbus,dbusfrontend,classicui,keyboard,pinyin,punctuation,pinyinhelper \
  >"$work/fcitx5.log" 2>&1 &
fcitx5_pid=$!
pids+=("$fcitx5_pid")
# Up once it answers on the bus; a fcitx5 that ended will not.
up_or_ended() {
  ! kill -0 "$fcitx5_pid" 2>/dev/null \
    || dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
      string:org.fcitx.Fcitx5 | grep -q 'boolean true'
}
wait_for 30 up_or_ended && kill -0 "$fcitx5_pid" 2>/dev/null \
  || skip "fcitx5 did not start: $(tail -n 5 "$work/fcitx5.log")"

QT_QPA_PLATFORM=xcb QT_IM_MODULE=fcitx timeout 280 "$binary" "$@"
status=$?
if ((status != 0)); then
  echo "--- fcitx5's log:"
  tail -n 20 "$work/fcitx5.log"
fi
exit $status
