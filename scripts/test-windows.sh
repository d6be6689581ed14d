#!/usr/bin/env bash
# Runs the cross-built Windows test programs under Wine against build/windows/Knockwell.vst3, in a
# fresh Wine prefix and home folder that are removed afterwards, then checks that the Linux bundle
# renders the same drums as the Windows one. scripts/test.sh calls it (it needs an X display: run
# it under xvfb-run); build first with scripts/build-windows.sh --tests.
set -euo pipefail
cd "$(dirname "$0")/.."

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
root=$PWD
work=$(mktemp -d)
export HOME=$work/home WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
# A fresh prefix would otherwise offer to install Mono and Gecko.
export WINEDLLOVERRIDES="mscoree=;mshtml="
mkdir -p "$HOME"

finish() {
    # Nothing of Wine may outlive the run (nor the X server the caller is about to stop).
    "$wineserver" -k 2> /dev/null || true
    "$wineserver" -w 2> /dev/null || true
    rm -rf "$work"
}
trap finish EXIT

windows_path() { local p=$1; echo "Z:${p//\//\\}"; }

"$wine" wineboot --init > /dev/null 2>&1
"$wineserver" -w

dll=$root/build/windows/Knockwell.vst3/Contents/x86_64-win/Knockwell.vst3
render=$work/windows-render.f32

# A Windows program cannot reach the X server's test extension: the editor's input tests hand
# their clicks and keys to this Linux helper, which the Linux build makes (they skip without it).
xinput=$root/build/test/tests/knockwell_xinput
if [ -x "$xinput" ]; then
    export KNOCKWELL_XINPUT
    KNOCKWELL_XINPUT=$(windows_path "$xinput")
else
    echo "No $xinput (build the Linux tests first): the editor's input tests will skip"
fi

# The framework's Windows hosting loads the DLL inside the bundle, not the bundle folder.
KNOCKWELL_VST3_PATH=$(windows_path "$dll") KNOCKWELL_RENDER_TO=$(windows_path "$render") \
    KNOCKWELL_STRESS_SECONDS=${KNOCKWELL_WINE_STRESS_SECONDS:-1} \
    "$wine" build/windows/tests/knockwell_host_tests_artefacts/Release/knockwell_host_tests.exe

"$wine" build/windows/tests/knockwell_windows_tests.exe

presets=$(find -L "$WINEPREFIX/drive_c/users" -path '*/Documents/Knockwell/Presets/Wine Room.knockwellpreset')
if [ -z "$presets" ]; then
    echo "The saved preset is not in the Wine prefix's Documents folder"
    exit 1
fi
echo "Saved preset found at ${presets#"$work"/}"

KNOCKWELL_COMPARE_WITH=$render build/test/tests/knockwell_host_tests_artefacts/Release/knockwell_host_tests \
    --gtest_filter='Vst3HostAgreement.*'
