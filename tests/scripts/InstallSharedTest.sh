#!/usr/bin/env bash
# Runs scripts/install-shared into temporary prefixes: as the user running the
# tests, and, when that is root, as an unprivileged user (nobody, who has no
# sudo) into a prefix it may write and into one it may not.
#   InstallSharedTest.sh <source folder> <build folder>
set -uo pipefail
source_dir="$1"
build_dir="$2"
manual_name="SolmiraHX2719 Manual.pdf"
manual="$build_dir/resources/manual/$manual_name"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
passed=0
failed=0

check() {
    local what="$1"; shift
    if "$@" >/dev/null 2>&1; then
        passed=$((passed + 1))
    else
        echo "FAILED: $what"
        failed=$((failed + 1))
    fi
}

# Everything the script installs is where the plug-in looks, byte for byte.
check_installed() {
    local prefix="$1" what="$2"
    for set in "Ver.1.0.0" "All"; do
        check "$what: presets in $set" diff -r "$source_dir/resources/presets" "$prefix/Zendra/Default Presets/SolmiraHX2719/$set"
    done
    check "$what: manual" cmp "$manual" "$prefix/Zendra/User Manuals/$manual_name"
}

[ -f "$manual" ] || { echo "no built manual at $manual: build first"; exit 1; }

# As the current user, into an empty prefix, then over an installation that differs.
prefix="$work/opt"
"$source_dir/scripts/install-shared" "$build_dir" "$prefix" > "$work/out" 2>&1
check "first install exits 0" test $? -eq 0
check_installed "$prefix" "first install"
check "files readable by everyone" test -z "$(find "$prefix/Zendra" ! -perm -a+r)"

stale="$prefix/Zendra/Default Presets/SolmiraHX2719"
echo old > "$stale/Ver.1.0.0/Removed Preset.zspr"
echo changed > "$stale/All/Init.zspr"
"$source_dir/scripts/install-shared" "$build_dir" "$prefix" > "$work/out" 2>&1
check "reinstall exits 0" test $? -eq 0
check_installed "$prefix" "reinstall"

if [ "$(id -u)" -eq 0 ] && command -v runuser >/dev/null && id nobody >/dev/null 2>&1; then
    # A copy of what the script reads, which nobody can read too.
    tree="$work/tree"
    mkdir -p "$tree/scripts" "$tree/resources" "$tree/build/resources/manual"
    cp "$source_dir/scripts/install-shared" "$tree/scripts/"
    cp -R "$source_dir/resources/presets" "$tree/resources/"
    cp "$manual" "$tree/build/resources/manual/"
    chmod -R a+rX "$tree"
    as_nobody() { runuser -u nobody -- env PATH=/usr/sbin:/usr/bin:/sbin:/bin bash "$tree/scripts/install-shared" "$tree/build" "$1"; }

    # A prefix that nobody owns: no sudo needed.
    own="$work/own"
    mkdir "$own" && chown nobody "$own"
    as_nobody "$own" > "$work/out" 2>&1
    check "unprivileged install into its own prefix exits 0" test $? -eq 0
    check_installed "$own" "unprivileged install"

    # A prefix only root may write, and no sudo: said plainly, nothing written, exit 0.
    closed="$work/closed"
    mkdir "$closed" && chmod 755 "$closed"
    as_nobody "$closed" > "$work/out" 2>&1
    check "install without rights exits 0" test $? -eq 0
    check "install without rights says so" grep -q "are NOT installed" "$work/out"
    check "install without rights writes nothing" test -z "$(ls -A "$closed")"
else
    echo "skipped: the unprivileged cases need root, runuser and the user nobody"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
