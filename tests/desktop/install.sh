#!/usr/bin/env bash
# Installs the build as a packager does, staged under DESTDIR into a prefix
# whose name has a space, Chinese and a "$" in it, and checks the result:
#  1. the program, the link in bin/, the icon in every size, the launcher
#     entry, the AppStream metainfo, the manual page and the licence are
#     there, and no notebook;
#  2. installing wrote nothing outside DESTDIR and nothing into the build
#     tree but CMake's own manifest, and its scripts name nothing of the
#     source tree;
#  3. the launcher entry passes desktop-file-validate, runs the program by
#     its name and names the icon by its theme name, and the metainfo names
#     the entry (appstreamcli checks the installed tree when it is there);
#  4. started through the launcher entry (as a desktop menu does, by gio,
#     finding the command on PATH), the program makes the user's notebook in
#     XDG_DATA_HOME: folder mode 700, file mode 600, the delivered content;
#     its windows carry the class the entry names;
#  5. with a notebook beside the installed program, the link opens that one,
#     and installing again leaves it as it was.
# Arguments: the build folder, cmake, the program's desktop id, the library
# folder under the prefix, the source folder.
set -euo pipefail
build=$1 cmake=$2 app_id=$3 libdir=$4 source=$5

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

prefix="/opt/我的 程序 \$HOME"
stage="$work/stage"
installed="$stage$prefix"
program="$installed/$libdir/mjjx/mjjx.bin"
entry="$installed/share/applications/$app_id.desktop"
metainfo="$installed/share/metainfo/$app_id.metainfo.xml"

touch "$work/before-install"
sleep 1
DESTDIR="$stage" "$cmake" --install "$build" --prefix "$prefix" >"$work/install-1.log"

# 1. The files.
[[ -x "$program" && ! -L "$program" ]] || fail "no program at $program"
[[ -L "$installed/bin/mjjx" && $(readlink -f "$installed/bin/mjjx") == "$program" ]] \
  || fail "bin/mjjx is not a link to the program"
[[ $(readlink "$installed/bin/mjjx") != /* ]] || fail "bin/mjjx is an absolute link: it breaks when staged"
[[ -f "$entry" ]] || fail "no launcher entry at $entry"
[[ -f "$metainfo" ]] || fail "no AppStream metainfo at $metainfo"
[[ -f "$installed/share/man/man1/mjjx.1" ]] || fail "no manual page"
grep -q "^Copyright (c) 2026 the 墨笺锦匣 developers\$" "$installed/share/doc/mjjx/LICENSE" || fail "no licence"
[[ -f "$installed/share/icons/hicolor/scalable/apps/mjjx.svg" ]] || fail "no scalable icon"
for size in 32 64 128 256; do
  icon="$installed/share/icons/hicolor/${size}x${size}/apps/mjjx.png"
  [[ -f "$icon" ]] || fail "no ${size}x${size} icon"
  # A PNG's width and height stand big-endian at bytes 16 and 20.
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$icon")
  (( (w0 << 24 | w1 << 16 | w2 << 8 | w3) == size && (h0 << 24 | h1 << 16 | h2 << 8 | h3) == size )) \
    || fail "the ${size}x${size} icon has another size"
done
notebooks=$(find "$stage" -name '*.dat' -o -name '*.da_')
[[ -z $notebooks ]] || fail "the install carries a notebook: $notebooks"
echo "installed: program, link, icons, launcher entry, metainfo, manual page, licence; no notebook"

# 2. What the install touched.
[[ ! -e "/opt/我的 程序 \$HOME" ]] || fail "the install wrote outside DESTDIR"
touched=$(find "$build" -mindepth 1 -newer "$work/before-install" -not -path "$build/Testing" -not -path "$build/Testing/*" \
               -not -name install_manifest.txt)
[[ -z $touched ]] || fail "the install wrote into the build tree: $touched"
# (Comments left out: CMake names the source folder in one. The build folder
# may lie inside the source folder.)
while IFS= read -r -d '' script; do
  text=$(grep -v '^#' "$script" || true)
  text=${text//"$build"/}
  [[ $text != *"$source"* ]] || fail "$script reads the source tree"
done < <(find "$build" -name cmake_install.cmake -print0)
echo "the install wrote only under DESTDIR and read only the build tree"

# 3. The launcher entry.
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the launcher entry"
value() { sed -n "s/^$1=//p" "$entry"; }
[[ $(value Name) == 墨笺锦匣 ]] || fail "Name is '$(value Name)'"
[[ $(value Type) == Application ]] || fail "Type is '$(value Type)'"
[[ ";$(value Categories)" == *";Office;"* ]] || fail "Categories are '$(value Categories)'"
comment=$(value Comment) chinese=$(value 'Comment\[zh_CN\]')
[[ -n $comment && -n $chinese && $comment != "$chinese" ]] || fail "no English and Chinese comment"
[[ $(value Icon) == mjjx ]] || fail "Icon is '$(value Icon)', not the theme name mjjx"
[[ $(value Exec) == mjjx ]] || fail "Exec is '$(value Exec)', not the command mjjx"
[[ $(value TryExec) == mjjx ]] || fail "TryExec is '$(value TryExec)', not the command mjjx"
wmclass=$(value StartupWMClass)
[[ -n $wmclass ]] || fail "no StartupWMClass"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" \
  || fail "the metainfo does not name the launcher entry"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate-tree --no-net "$installed" || fail "appstreamcli rejects the installed tree"
fi
echo "launcher entry and metainfo valid"

# 4. and 5. Started as the desktop starts it, and from a terminal through the
# link, by a user whose home and data folder are in the work folder.
mkdir -m 755 "$work/home" "$work/data"
user_notebook="$work/data/mjjx/mjjx.dat"
beside="$installed/$libdir/mjjx/mjjx.dat"
export program entry wmclass work installed
# The search for a free display starts at a number of its own, so that suites
# running side by side do not start on the same display at the same moment.
run_under_xvfb() {
  env HOME="$work/home" XDG_DATA_HOME="$work/data" PATH="$installed/bin:$PATH" opened="$1" \
    xvfb-run -a -n $((100 + RANDOM % 800)) -s "-screen 0 1280x1024x24" bash -euo pipefail -c "
    unset QT_QPA_PLATFORM
    fail() { echo \"FAIL: \$*\" >&2; exit 1; }
    $(declare -f started)
    $2"
}
# The process that shows a window of the class the launcher entry names; it
# runs the installed program and holds $opened open. A slow start shows the
# opening window (320 pixels wide) first and takes it away again: the
# notebook window is the wider one.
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
  # SQLite keeps the data file open.
  local open=
  for _ in $(seq 100); do
    for fd in /proc/$pid/fd/*; do
      [[ $(readlink "$fd") == "$opened" ]] && open=1
    done
    [[ -n $open ]] && break
    sleep 0.1
  done
  [[ -n $open ]] || fail "after $1 the program has not opened $opened"
  kill "$pid"
  timeout 30 bash -c "while kill -0 $pid 2>/dev/null; do sleep 0.1; done"
  : >"$work/pids"
}

run_under_xvfb "$user_notebook" 'gio launch "$entry" || fail "gio cannot launch the entry"; started "the launcher entry"'
[[ -f "$user_notebook" ]] || fail "no notebook in XDG_DATA_HOME"
[[ $(stat -c %a "$work/data/mjjx") == 700 ]] || fail "the notebook's folder has mode $(stat -c %a "$work/data/mjjx")"
[[ $(stat -c %a "$user_notebook") == 600 ]] || fail "the notebook has mode $(stat -c %a "$user_notebook")"
# The day's backups have their own folder there.
[[ -z $(find "$work/data/mjjx" -mindepth 1 -not -name mjjx.dat -not -path "$work/data/mjjx/mjjx-backups*") ]] \
  || fail "files left beside the new notebook: $(ls -A "$work/data/mjjx")"
# The sqlcipher shell reads the key from stdin.
sql() {
  printf "PRAGMA key = '%s';\nPRAGMA cipher_page_size = 4096;\nPRAGMA kdf_iter = 64000;\nPRAGMA cipher_hmac_algorithm = HMAC_SHA1;\nPRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA1;\n%s\n" \
    "$MJJX_DATA_PASSWORD" "$2" | sqlcipher "$1" | tail -n 1
}
[[ $(sql "$user_notebook" "SELECT group_concat(分组, ',') FROM 分组;") == 全部,笔记 ]] \
  || fail "the new notebook has not the delivered groups"
echo "started through the launcher entry, the program made the user's notebook in XDG_DATA_HOME"

cp "$build/mjjx.dat" "$beside"
run_under_xvfb "$beside" '"$installed/bin/mjjx" & echo $! >>"$work/pids"; started "bin/mjjx"'
sql "$beside" "UPDATE 初始化 SET Left = 123;" >/dev/null
before=$(sha256sum <"$beside")
DESTDIR="$stage" "$cmake" --install "$build" --prefix "$prefix" >"$work/install-2.log"
[[ $(sha256sum <"$beside") == "$before" ]] || fail "installing again changed the notebook beside the program"
echo "a notebook beside the installed program is the one it opens, and installing again keeps it"
