#!/usr/bin/env bash
# The Debian package, made from the build as scripts/package.sh makes it, then taken apart: the
# program and every shipped file are in it where the program looks for them; the menu entry and
# the AppStream description pass their validators; the icon is there in each size; every library
# the program is linked with, the Japanese fonts, the toolkit's Japanese texts and libcups2 are
# among its dependencies; and lintian finds no error in it. Needs no network.
#
# Usage: package_test.sh <build folder> <artefact folder>
# Leaves the package, lintian's report and the validators' output in the artefact folder
# (e2e_package_*).
set -uo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 <build folder> <artefact folder>" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
mkdir -p "$2"
artefacts=$(cd "$2" && pwd)

failures=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
abort() { echo "FAIL: $*"; echo "RESULT: FAIL (stopped early)"; exit 1; }

for tool in cpack dpkg-deb desktop-file-validate appstreamcli lintian identify readelf; do
    command -v "$tool" >/dev/null || abort "tool '$tool' is not installed (scripts/install_deps.sh)"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# --- the package, as scripts/package.sh makes it ---
(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 ||
    abort "cpack failed ($(tail -5 "$work/cpack.log"))"
deb=$(ls "$work"/out/payslip_*_*.deb 2>/dev/null | head -1)
[[ -n "$deb" ]] || abort "cpack made no payslip_*.deb ($(tail -3 "$work/cpack.log"))"
cp "$deb" "$artefacts/"
pass "cpack made $(basename "$deb")"
root=$work/root
dpkg-deb -x "$deb" "$root" || abort "dpkg-deb could not unpack the package"

# --- the program and its shipped files ---
[[ -x "$root/usr/bin/payslip" ]] && pass "/usr/bin/payslip is there and runs" ||
    fail "no executable /usr/bin/payslip"
share=$root/usr/share/payslip
differing=0
while IFS= read -r shipped; do
    relative=${shipped#"$source_dir/data/"}
    if ! cmp -s "$shipped" "$share/$relative"; then
        fail "/usr/share/payslip/$relative is missing or differs from data/$relative"
        differing=$((differing + 1))
    fi
done < <(find "$source_dir/data" -type f)
[[ $differing -eq 0 ]] && pass "every file of data/ is in /usr/share/payslip unchanged"
if cmp -s "$source_dir/docs/manual/index.html" "$share/manual/index.html"; then
    pass "the manual is in /usr/share/payslip/manual"
else
    fail "the manual is not in /usr/share/payslip/manual"
fi
for picture in "$source_dir"/docs/manual/images/*.png; do
    [[ -f "$share/manual/images/$(basename "$picture")" ]] ||
        fail "the manual's picture $(basename "$picture") is missing"
done

# --- the menu entry, the description and the icon ---
desktop=$(ls "$root"/usr/share/applications/*.desktop 2>/dev/null)
[[ $(wc -w <<<"$desktop") -eq 1 ]] || abort "expected one menu entry, found: ${desktop:-none}"
id=$(basename "$desktop" .desktop)
if desktop-file-validate "$desktop" >"$artefacts/e2e_package_desktop-file-validate.txt" 2>&1; then
    pass "desktop-file-validate accepts $id.desktop"
else
    fail "desktop-file-validate: $(cat "$artefacts/e2e_package_desktop-file-validate.txt")"
fi
entry() { sed -n "s/^$1=//p" "$desktop"; }
[[ "$(entry Name)" == "給与明細" ]] && pass "Name=給与明細" || fail "Name is \"$(entry Name)\""
[[ "$(entry Categories)" == "Office;Finance;" ]] && pass "Categories=Office;Finance;" ||
    fail "Categories is \"$(entry Categories)\""
# A comment in Japanese: it holds hiragana, katakana or kanji.
entry Comment | grep -qP '[\p{Hiragana}\p{Katakana}\p{Han}]' && pass "a Japanese Comment" ||
    fail "the Comment is not in Japanese: \"$(entry Comment)\""
[[ -x "$root/usr/bin/$(entry Exec | cut -d' ' -f1)" ]] && pass "Exec names /usr/bin/$(entry Exec)" ||
    fail "Exec=$(entry Exec) is not a program of the package"
[[ "$(entry Icon)" == "$id" ]] && pass "Icon=$id" || fail "Icon is \"$(entry Icon)\", not $id"

metainfo=$root/usr/share/metainfo/$id.metainfo.xml
if [[ -f "$metainfo" ]]; then
    if appstreamcli validate --no-net "$metainfo" >"$artefacts/e2e_package_appstreamcli.txt" 2>&1; then
        pass "appstreamcli validate --no-net accepts $id.metainfo.xml"
    else
        fail "appstreamcli: $(cat "$artefacts/e2e_package_appstreamcli.txt")"
    fi
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" &&
        pass "the description launches $id.desktop" || fail "the description does not launch $id.desktop"
    grep -q '<content_rating type="oars-1.1"' "$metainfo" && pass "a content rating" ||
        fail "no content rating"
else
    fail "no /usr/share/metainfo/$id.metainfo.xml"
fi

icons=$root/usr/share/icons/hicolor
[[ -f "$icons/scalable/apps/$id.svg" ]] && pass "the scalable icon $id.svg" ||
    fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
    png=$icons/${size}x${size}/apps/$id.png
    actual=$(identify -format '%wx%h' "$png" 2>/dev/null)
    [[ "$actual" == "${size}x${size}" ]] || fail "the ${size} px icon is \"${actual:-missing}\""
done
pass "the icon in 16 to 256 px"

# --- what apt must bring in ---
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Whether a package is named in Depends (alone or as an alternative), whatever its version.
depended() { tr ',|' '\n\n' <<<"$depends" | awk '{ print $1 }' | grep -qxF "$1"; }
for package in libcups2 fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n; do
    depended "$package" && pass "depends on $package" || fail "does not depend on $package"
done
# Every library the program is linked with, and the Qt plugin it cannot show a window without.
# (libcups2, loaded at the first print and never linked, is named above.)
owner() { dpkg -S "$1" 2>/dev/null | head -1 | cut -d: -f1; }
while IFS= read -r library; do
    path=$(ldconfig -p | awk -v name="$library" '$1 == name && /x86-64/ { print $NF; exit }')
    package=$(owner "$path")
    [[ -n "$package" ]] || package=$(owner "$(readlink -f "$path")")
    if [[ -z "$package" ]]; then
        fail "no package here holds $library"
    elif depended "$package"; then
        pass "$library: depends on $package"
    else
        fail "$library comes from $package, which is not a dependency"
    fi
done < <(readelf -d "$root/usr/bin/payslip" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for plugin in platforms/libqxcb.so; do
    package=$(owner "/usr/lib/x86_64-linux-gnu/qt6/plugins/$plugin")
    [[ -n "$package" ]] && depended "$package" && pass "the plugin $plugin: depends on $package" ||
        fail "the plugin $plugin comes from ${package:-no package}, not a dependency"
done

# --- lintian: errors fail, warnings are listed ---
# It answers 0 for no error, 1 for errors, and anything else when it could not check the package.
lintian --no-tag-display-limit "$deb" >"$artefacts/e2e_package_lintian.txt" 2>&1
status=$?
grep -E '^[EW]: ' "$artefacts/e2e_package_lintian.txt"
case $status in
    0) pass "lintian finds no error" ;;
    1) fail "lintian finds $(grep -c '^E: ' "$artefacts/e2e_package_lintian.txt") errors" ;;
    *) fail "lintian could not check the package ($(tail -3 "$artefacts/e2e_package_lintian.txt"))" ;;
esac

if [[ $failures -eq 0 ]]; then
    echo "RESULT: PASS"
    exit 0
fi
echo "RESULT: FAIL ($failures checks failed)"
exit 1
