#!/usr/bin/env bash
# Builds the Debian package dist/mjjx_<version>_<arch>.deb with Debian's own
# tools, checks it with lintian (no error, no warning that is not overridden
# with its reason) and then as a user would have it: unpacked into a folder
# the user cannot write, started under Xvfb, it makes the user's notebook in
# their XDG_DATA_HOME. Installs what is missing with apt-get first.
#
#   scripts/package.sh                         build and check
#   scripts/package.sh --check-reproducible    build twice, in two folders of
#                                              different names, and require
#                                              the two packages to be the same
#
# The package is built from a copy of the tracked files as they are in the
# work tree, under build-deb/, so that the work tree stays clean.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
reproducible=
case "${1:-}" in
  "") ;;
  --check-reproducible) reproducible=1 ;;
  *) echo "usage: $0 [--check-reproducible]" >&2; exit 2 ;;
esac

tools=(dpkg-dev debhelper lintian xvfb xauth xdotool x11-utils sqlcipher util-linux)
[[ -n $reproducible ]] && tools+=(diffoscope-minimal)
"$root/scripts/setup.sh" "${tools[@]}"

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
# Installs what satisfies a dependency text unless it is satisfied already.
satisfy() {
  dpkg-checkbuilddeps -d "$1" "$root/debian/control" 2>/dev/null && return
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get satisfy -y -qq --no-install-recommends "$1"
}
fail() { echo "FAIL: $*" >&2; exit 1; }

version=$(sed -n 's/^project(mjjx VERSION \([^ )]*\).*/\1/p' "$root/CMakeLists.txt")
changelog_version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
[[ $version == "$changelog_version" ]] \
  || fail "CMakeLists.txt is at version $version, debian/changelog at $changelog_version"
arch=$(dpkg --print-architecture)
deb_name="mjjx_${version}_${arch}.deb"

# The tracked files as they are now, changes not yet committed included.
copy_sources() {
  local into=$1
  rm -rf "$into"
  mkdir -p "$into"
  if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
    local tree
    tree=$(git -C "$root" stash create 2>/dev/null || true)
    git -C "$root" archive --format=tar "${tree:-HEAD}" | tar -x -C "$into"
  else
    tar -C "$root" --exclude='./build*' --exclude=./dist --exclude=./.git -cf - . | tar -x -C "$into"
  fi
}

# Builds the package in <folder>/mjjx-<version>; prints the package's path.
build_package() {
  local folder=$1 sources="$1/mjjx-$version"
  copy_sources "$sources"
  if ! (cd "$sources" && dpkg-checkbuilddeps >/dev/null 2>&1); then
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get build-dep -y -qq --no-install-recommends "$sources" >&2
  fi
  (cd "$sources" && DEB_BUILD_OPTIONS="parallel=2 ${DEB_BUILD_OPTIONS:-}" \
     dpkg-buildpackage -us -uc -b >"$folder/build.log" 2>&1) \
    || { tail -n 50 "$folder/build.log" >&2; fail "dpkg-buildpackage failed; the whole log is $folder/build.log"; }
  echo "$folder/$deb_name"
}

mkdir -p "$root/build-deb" "$root/dist"
echo "building $deb_name"
deb=$(build_package "$root/build-deb/first")
cp "$deb" "$root/dist/$deb_name"
deb="$root/dist/$deb_name"
echo "built: dist/$deb_name"

if [[ -n $reproducible ]]; then
  echo "building it again in another folder"
  again=$(build_package "$root/build-deb/second/in a folder of another name")
  if cmp -s "$deb" "$again"; then
    echo "reproducible: the two builds gave the same package ($(sha256sum <"$deb" | cut -c1-16)…)"
  else
    diffoscope --text - "$deb" "$again" || true
    fail "the two builds differ (diffoscope above)"
  fi
fi

# The package's content and control data.
contents=$(dpkg-deb -c "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }')
for path in ./usr/bin/mjjx ./usr/lib/mjjx/mjjx.bin ./usr/share/applications/org.example.mjjx.desktop \
            ./usr/share/metainfo/org.example.mjjx.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/mjjx.svg \
            ./usr/share/doc/mjjx/copyright ./usr/share/man/man1/mjjx.1.gz; do
  grep -q "^${path//./\\.}\( ->.*\)\?\$" <<<"$contents" || fail "the package has no $path"
done
! grep -q '\.da[t_]$' <<<"$contents" || fail "the package carries a notebook"
[[ $(dpkg-deb -f "$deb" Package) == mjjx && $(dpkg-deb -f "$deb" Version) == "$version" ]] \
  || fail "the package is $(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version), not mjjx $version"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libqt6widgets6* && $depends == *libsqlcipher* && $depends == *"fonts-noto-cjk | fonts-wqy-microhei"* ]] \
  || fail "Depends is '$depends'"
# Removing or purging the package runs nothing of its own: dpkg takes away
# the package's files alone, and a user's notebook is none of them.
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -v -x -e ./ -e ./control -e ./md5sums || true)
[[ -z $scripts ]] || fail "the package has maintainer scripts: $scripts"
entry=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/org.example.mjjx.desktop)
grep -qx 'Exec=mjjx' <<<"$entry" || fail "the launcher entry does not run mjjx by name"
echo "content: /usr/bin/mjjx, the launcher entry, icons, metainfo, manual page, copyright; no notebook, no maintainer scripts"
echo "depends: $depends"

echo "lintian:"
lintian --fail-on error,warning --display-level '>=info' --show-overrides "$deb" | sed 's/^/  /' \
  || fail "lintian reports an error or a warning"
echo "lintian: no error, no warning that is not overridden"

# Started as a user who cannot write where the program lies: the notebook is
# made in that user's XDG_DATA_HOME.
satisfy "$depends"
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
dpkg-deb -x "$deb" "$scratch/root"
mkdir -p "$scratch/home/data"
if [[ $(id -u) -eq 0 ]]; then
  chown -R nobody:nogroup "$scratch/home"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  user=nobody
else
  chmod -R a-w "$scratch/root"
  as_user=()
  user=$(id -un)
fi
[[ -n ${as_user[*]} || ! -w "$scratch/root/usr/lib/mjjx" ]] || fail "$user can write where the unpacked program lies"
[[ -z ${as_user[*]} || $("${as_user[@]}" sh -c 'test -w "$1/usr/lib/mjjx" && echo writable' sh "$scratch/root") != writable ]] \
  || fail "$user can write where the unpacked program lies"
notebook="$scratch/home/data/mjjx/mjjx.dat"
unpacked=$(find "$scratch/root" -printf '%P %s %T@\n' | sort)
export scratch notebook
set +e
env -u QT_QPA_PLATFORM HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" \
  xvfb-run -a -s "-ac -screen 0 1280x1024x24" bash -uo pipefail -c '
    "$@" "$scratch/root/usr/bin/mjjx" 2>"$scratch/stderr" & pid=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --class "^mjjx\$" | head -n 1)
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    [[ -n $window ]]
  ' bash "${as_user[@]}"
status=$?
set -e
[[ $status -eq 0 ]] || { cat "$scratch/stderr" >&2; fail "the unpacked program showed no window"; }
[[ -f "$notebook" ]] || fail "no notebook in the user's XDG_DATA_HOME"
[[ $(stat -c '%U %a' "$notebook") == "$user 600" && $(stat -c '%U %a' "${notebook%/*}") == "$user 700" ]] \
  || fail "the notebook is $(stat -c '%U %a' "$notebook") in a folder $(stat -c '%U %a' "${notebook%/*}")"
# The database password the program was built with, unless the environment
# gives another, as it does to the program.
password=${MJJX_DATA_PASSWORD:-$(sed -n 's/^set(MJJX_DATA_PASSWORD "\([^"]*\)".*/\1/p' "$root/CMakeLists.txt")}
groups=$(printf "PRAGMA key = '%s';\nPRAGMA cipher_page_size = 4096;\nPRAGMA kdf_iter = 64000;\nPRAGMA cipher_hmac_algorithm = HMAC_SHA1;\nPRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA1;\n%s\n" \
           "$password" "SELECT group_concat(分组, ',') FROM 分组;" | sqlcipher "$notebook" | tail -n 1)
[[ $groups == 全部,笔记 ]] || fail "the new notebook holds the groups '$groups'"
[[ $(find "$scratch/root" -printf '%P %s %T@\n' | sort) == "$unpacked" ]] || fail "the program wrote where it lies"
echo "started from the unpacked package as $user: the notebook was made in XDG_DATA_HOME (mode 600, folder 700)"
echo "done: dist/$deb_name"
