# What the scripts share. Source it: . "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

orvane_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# A compiler cache shared by every clone on this machine keeps second builds fast; the base
# folder and ignoring the folder's hash let a fresh clone elsewhere hit the same cache.
orvane_use_ccache()
{
    export CCACHE_BASEDIR="$orvane_root"
    export CCACHE_NOHASHDIR=1
    export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
}

# Configures (once) and builds targets in a build folder:
#   orvane_build <folder> <build type> "<extra cmake arguments>" [targets...]
orvane_build()
{
    local dir="$1" type="$2" extra="$3"
    shift 3
    orvane_use_ccache

    if [ ! -f "$dir/build.ninja" ] || [ "$orvane_root/CMakeLists.txt" -nt "$dir/build.ninja" ]; then
        # shellcheck disable=SC2086
        cmake -S "$orvane_root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" $extra
    fi

    if [ $# -gt 0 ]; then
        cmake --build "$dir" -j"$(nproc)" --target "$@"
    else
        cmake --build "$dir" -j"$(nproc)"
    fi
}

# A JACK server of our own on the dummy backend (no sound card needed), under a name of its
# own so that its files are told apart from any other server's. Sets orvane_jack_pid and
# exports JACK_DEFAULT_SERVER so that clients started afterwards find it.
orvane_start_jack()
{
    local log="$1"
    orvane_jack_pid=""
    command -v jackd >/dev/null || return 0

    export JACK_DEFAULT_SERVER="orvane-$$"
    JACK_NO_AUDIO_RESERVATION=1 jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 512 >"$log" 2>&1 &
    orvane_jack_pid=$!

    for _ in $(seq 100); do
        grep -q "dummy" "$log" 2>/dev/null && return 0
        kill -0 "$orvane_jack_pid" 2>/dev/null || return 0
        sleep 0.1
    done
}

# Stops the server started above and removes what it may have left behind, and only that.
orvane_stop_jack()
{
    [ -n "${orvane_jack_pid:-}" ] || return 0
    kill "$orvane_jack_pid" 2>/dev/null || true
    wait "$orvane_jack_pid" 2>/dev/null || true
    orvane_jack_pid=""

    if [ -n "${JACK_DEFAULT_SERVER:-}" ]; then
        rm -f /dev/shm/jack_sem.*_"$JACK_DEFAULT_SERVER"_* /dev/shm/jack_"$JACK_DEFAULT_SERVER"_* 2>/dev/null || true
        rm -rf "/dev/shm/jack_db-$(id -u)/$JACK_DEFAULT_SERVER" 2>/dev/null || true
    fi
}

# Bare Xvfb has no window manager: JUCE looks the close atoms up only if they exist already
# (without them its window ignores close requests), and a window of its own needs WM_STATE.
orvane_create_window_manager_atoms()
{
    local atom
    # the window manager atoms JUCE reads when it connects; one per call (xprop takes a list as one name)
    for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW _NET_WM_PING WM_CHANGE_STATE WM_STATE _NET_WM_WINDOW_TYPE _NET_WM_STATE _NET_WM_STATE_HIDDEN; do
        xprop -root -format _ORVANE_ATOM 32a -set _ORVANE_ATOM "$atom" || true
    done
}

# The id of the first top-level window with this title, or nothing.
orvane_find_window()
{
    xwininfo -root -tree 2>/dev/null | grep "\"$1\"" | awk '{ print $1 }' | head -n 1 || true
}
