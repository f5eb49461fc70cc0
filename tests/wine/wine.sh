# SPDX-FileCopyrightText: 2026 The Segmira developers
#
# SPDX-License-Identifier: MIT

# Sourced by the bash scripts that run Segmira's Windows build under Wine:
# a Wine prefix of their own, the Windows side's environment, and the end of
# every Windows program they started.
#
#   new_wine_prefix FOLDER
#       makes a Wine prefix in FOLDER, as Windows 10; exports WINEPREFIX and the settings
#       below. Returns non-zero, saying why, on failure.
#   own_wine_prefix FOLDER
#       a prefix of the caller's own in FOLDER: a copy of the prepared one
#       that $SEGMIRA_WINE_PREFIX names, or a new one where none is named.
#   end_wine
#       ends the prefix's wineserver and with it every Windows program in
#       it; succeeds whatever state they were in.
#   pass_qt_variables
#       gives the Windows programs the QT_* variables of the environment.
#   windows_path DIR...
#       the folders as a Windows PATH (Wine shows the Unix root as Z:).

# No Wine messages but the program's own; no menu entries, and no offer
# to install Wine's .NET or HTML engine, which nothing here uses.
export WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="

# Wine keeps the Unix environment's QT_* variables from Windows programs,
# whose Qt would misread a Linux setting, and passes each WINEQT_* variable
# to them as QT_* instead.
pass_qt_variables() {
    local name
    for name in $(compgen -e); do
        case $name in QT_*) export "WINE$name=${!name}" ;; esac
    done
}

new_wine_prefix() {
    export WINEPREFIX=$1
    # Bounded: a first start of Wine takes some ten seconds. A new prefix
    # says it is Windows 7; the program is made for Windows 10 and 11.
    timeout 120 wineboot --init >"$1.log" 2>&1 && timeout 60 wine winecfg -v win10 >>"$1.log" 2>&1 &&
        timeout 60 wineserver --wait ||
        { echo "Wine made no prefix in $1"; cat "$1.log"; return 1; }
}

own_wine_prefix() {
    local folder=$1 template=${SEGMIRA_WINE_PREFIX:-}
    [ -n "$template" ] || { new_wine_prefix "$folder"; return; }
    [ -f "$template/system.reg" ] || { echo "no Wine prefix prepared in $template"; return 1; }
    # Its 700 MB of DLLs are only read, so they are linked; the registry,
    # which Wine writes, is copied.
    cp -al "$template" "$folder" &&
        for hive in "$template"/*.reg; do cp --remove-destination "$hive" "$folder/"; done ||
        { echo "the Wine prefix in $template could not be copied to $folder"; return 1; }
    export WINEPREFIX=$folder
}

end_wine() {
    [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] || return 0
    timeout 10 wineserver --kill 2>/dev/null || :
    timeout 10 wineserver --wait 2>/dev/null || :
}

windows_path() {
    local dir path=""
    for dir in "$@"; do path="$path${path:+;}Z:${dir//\//\\}"; done
    echo "$path"
}
