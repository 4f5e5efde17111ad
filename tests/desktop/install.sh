#!/usr/bin/env bash
# Installs the build into a new folder, as a user does into a folder of their
# own, and checks the result:
#  1. the program, its data file beside it, the link in bin/, the icon in
#     every size, the launcher entry, the AppStream metainfo and the licence
#     are there;
#  2. the launcher entry passes desktop-file-validate, names the installed
#     program and the icon by its theme name, and the metainfo names the
#     entry (appstreamcli checks the installed tree when it is there);
#  3. a second install keeps a data file changed in between;
#  4. started through the launcher entry (as a desktop menu does, by gio) and
#     through the link, the program opens the data file beside it, and its
#     windows carry the class the entry names.
# The folder's name has a space, Chinese and a "$" in it: the launcher entry
# must quote the program's path.
# Arguments: the build folder, cmake, the program's desktop id, the library
# folder under the prefix.
set -euo pipefail
build=$1 cmake=$2 app_id=$3 libdir=$4

# Without the tools that check the install the test skips (77), saying why.
for tool in xvfb-run xdotool sqlcipher desktop-file-validate gio; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
# The programs started below, ended by their ids should a check fail.
cleanup() {
  if [[ -f "$work/pids" ]]; then
    while read -r pid; do kill "$pid" 2>/dev/null || true; done <"$work/pids"
  fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/我的 程序 \$HOME"
program="$prefix/$libdir/mjjx/mjjx.bin"
data="$prefix/$libdir/mjjx/mjjx.dat"
entry="$prefix/share/applications/$app_id.desktop"
metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"

"$cmake" --install "$build" --prefix "$prefix" >"$work/install-1.log"

# 1. The files.
[[ -x "$program" && ! -L "$program" ]] || fail "no program at $program"
[[ -f "$data" ]] || fail "no data file at $data"
[[ $(readlink -f "$prefix/bin/mjjx") == "$program" ]] || fail "bin/mjjx does not lead to the program"
[[ -f "$entry" ]] || fail "no launcher entry at $entry"
[[ -f "$metainfo" ]] || fail "no AppStream metainfo at $metainfo"
grep -q "^Copyright (c) 2026 the 墨笺锦匣 developers\$" "$prefix/share/doc/mjjx/LICENSE" || fail "no licence"
[[ -f "$prefix/share/icons/hicolor/scalable/apps/mjjx.svg" ]] || fail "no scalable icon"
for size in 32 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/mjjx.png"
  [[ -f "$icon" ]] || fail "no ${size}x${size} icon"
  # A PNG's width and height stand big-endian at bytes 16 and 20.
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$icon")
  (( (w0 << 24 | w1 << 16 | w2 << 8 | w3) == size && (h0 << 24 | h1 << 16 | h2 << 8 | h3) == size )) \
    || fail "the ${size}x${size} icon has another size"
done
echo "installed: program, data file, link, icons, launcher entry, metainfo, licence"

# The sqlcipher shell reads the key from stdin.
sql() {
  printf "PRAGMA key = '%s';\nPRAGMA cipher_page_size = 4096;\nPRAGMA kdf_iter = 64000;\n%s\n" \
    "$MJJX_DATA_PASSWORD" "$1" | sqlcipher "$data" | tail -n 1
}
[[ $(sql "SELECT 分组 FROM 分组 WHERE fz = 0;") == 全部 ]] || fail "the installed data file is not the delivered one"

# 2. The launcher entry.
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the launcher entry"
value() { sed -n "s/^$1=//p" "$entry"; }
[[ $(value Name) == 墨笺锦匣 ]] || fail "Name is '$(value Name)'"
[[ $(value Type) == Application ]] || fail "Type is '$(value Type)'"
[[ ";$(value Categories)" == *";Office;"* ]] || fail "Categories are '$(value Categories)'"
comment=$(value Comment) chinese=$(value 'Comment\[zh_CN\]')
[[ -n $comment && -n $chinese && $comment != "$chinese" ]] || fail "no English and Chinese comment"
[[ $(value Icon) == mjjx ]] || fail "Icon is '$(value Icon)', not the theme name mjjx"
[[ $(value TryExec) == "$program" ]] || fail "TryExec is '$(value TryExec)'"
wmclass=$(value StartupWMClass)
[[ -n $wmclass ]] || fail "no StartupWMClass"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" \
  || fail "the metainfo does not name the launcher entry"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate-tree --no-net "$prefix" || fail "appstreamcli rejects the installed tree"
fi
echo "launcher entry and metainfo valid"

# 3. A second install keeps the notebook as the user left it.
sql "UPDATE 初始化 SET Left = 123;" >/dev/null
before=$(sha256sum <"$data")
"$cmake" --install "$build" --prefix "$prefix" >"$work/install-2.log"
[[ $(sha256sum <"$data") == "$before" ]] || fail "the second install changed the data file"
[[ $(sql "SELECT Left FROM 初始化;") == 123 ]] || fail "the change to the data file is lost"
grep -q "Kept.*mjjx.dat" "$work/install-2.log" || fail "the second install does not say it kept the data file"
[[ ! -e "$data.part" ]] || fail "a partial data file was left behind"
grep -qF "$data" "$build/install_manifest.txt" && fail "the data file is in the install manifest"
echo "a second install kept the changed data file"

# 4. Started as the desktop starts it, and from a terminal through the link.
export prefix program data entry wmclass work
# The search for a free display starts at a number of its own, so that suites
# running side by side do not start on the same display at the same moment.
xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24" bash -euo pipefail -c '
  unset QT_QPA_PLATFORM
  fail() { echo "FAIL: $*" >&2; exit 1; }
  # The process that shows a window of the class the launcher entry names.
  # A slow start shows the opening window (320 pixels wide) first and takes
  # it away again: the notebook window is the wider one.
  started() {
    local window= pid= candidate geometry
    for _ in $(seq 600); do
      for candidate in $(xdotool search --onlyvisible --class "^$wmclass\$" 2>/dev/null); do
        geometry=$(xdotool getwindowgeometry --shell "$candidate" 2>/dev/null) || continue
        eval "$geometry"
        if (( WIDTH > 320 )); then window=$candidate; break 2; fi
      done
      sleep 0.1
    done
    [[ -n $window ]] || fail "no window of class $wmclass after $1"
    pid=$(xdotool getwindowpid "$window")
    echo "$pid" >>"$work/pids"
    [[ $(readlink "/proc/$pid/exe") == "$program" ]] || fail "$1 started $(readlink "/proc/$pid/exe")"
    local icons
    icons=$(xprop -id "$window" _NET_WM_ICON)
    [[ $icons == *"Icon (32 x 32)"* ]] || fail "the window shows no icon to the desktop"
    # The data file beside the program is open: SQLite keeps it open.
    local open=
    for _ in $(seq 100); do
      for fd in /proc/$pid/fd/*; do
        [[ $(readlink "$fd") == "$data" ]] && open=1
      done
      [[ -n $open ]] && break
      sleep 0.1
    done
    [[ -n $open ]] || fail "after $1 the program has not opened $data"
    kill "$pid"
    timeout 30 bash -c "while kill -0 $pid 2>/dev/null; do sleep 0.1; done"
    : >"$work/pids"
  }
  gio launch "$entry" || fail "gio cannot launch the entry"
  started "the launcher entry"
  "$prefix/bin/mjjx" & echo $! >>"$work/pids"
  started "bin/mjjx"
'
echo "started through the launcher entry and the link, the program opened the data file beside it"
