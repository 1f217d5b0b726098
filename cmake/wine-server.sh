#!/usr/bin/env bash
# One Wine server and one display for a whole Windows test run, set up and taken down by the
# CTest fixture test_run:
#   wine-server.sh start DESKTOP_PROGRAM   makes the prefix if needed, starts an Xvfb and a
#                                          persistent server, and the prefix's desktop on that
#                                          display (DESKTOP_PROGRAM asks for it, and with "hold"
#                                          keeps it for the run)
#   wine-server.sh stop                    stops the server, its programs and the Xvfb
# Without it every program would be the server's only client, and a program could meet a server
# that is just shutting down after the last one ended.
set -uo pipefail
here=$(dirname "$0")
. "$here/wine-prefix.sh"
xvfb_pid_file="$WINEPREFIX.xvfb.pid"
server_log="$WINEPREFIX.server.log"

stop_xvfb() {
    local pid
    pid=$(cat "$xvfb_pid_file" 2>/dev/null)
    # Only the Xvfb this script started: the number may have gone to another program since.
    if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ]; then
        kill "$pid"
    fi
    rm -f "$xvfb_pid_file" "$display_file"
}

stop() {
    "$wineserver_program" -k 2>/dev/null
    "$wineserver_program" -w
    stop_xvfb
}

start_xvfb() {
    command -v Xvfb >/dev/null || {
        echo "wine-server.sh: Xvfb is missing (Debian xvfb, scripts/install-deps.sh)" >&2
        return 1
    }
    local number="$WINEPREFIX.display-number"
    rm -f "$number"
    # Apart from the test, so that the runner does not wait for it; it tells the display it
    # picked through file descriptor 3.
    setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
        3>"$number" </dev/null >/dev/null 2>>"$server_log" &
    echo $! >"$xvfb_pid_file"
    for _ in $(seq 1 200); do
        if [ -s "$number" ]; then
            echo ":$(tr -d '\n' <"$number")" >"$display_file"
            rm -f "$number"
            return 0
        fi
        sleep 0.1
    done
    echo "wine-server.sh: Xvfb did not report a display (see $server_log)" >&2
    return 1
}

start() {
    local desktop_program=$1
    loader_runs || return 125
    prefix_ready || return 1
    own_user_folders || return 1
    # A server or display left by an interrupted run goes first.
    stop
    : >"$server_log"
    start_xvfb || return 1
    "$wineserver_program" -p </dev/null >/dev/null 2>>"$server_log" || {
        echo "wine-server.sh: cannot start a persistent Wine server (see $server_log)" >&2
        return 1
    }
    # The first program of the server starts the prefix's services and, asking for the desktop
    # window, its desktop. They outlive it and keep whatever output it had open, so it writes to
    # the log, never to the runner's pipes (which would then never close).
    DISPLAY=$(cat "$display_file") "$loader" "$desktop_program" </dev/null >>"$server_log" 2>&1 || {
        echo "wine-server.sh: the desktop did not start on $(cat "$display_file") (see $server_log)" >&2
        return 1
    }
    # The desktop ends a moment after its last program; one program holds it until the server
    # stops, so that every program of the run finds it instead of starting and awaiting another.
    DISPLAY=$(cat "$display_file") setsid "$loader" "$desktop_program" hold \
        </dev/null >>"$server_log" 2>&1 &
    echo "Wine server and desktop for $WINEPREFIX on display $(cat "$display_file")"
}

case "${1:-}" in
start) start "${2:?usage: wine-server.sh start DESKTOP_PROGRAM}" ;;
stop) stop ;;
*)
    echo "usage: wine-server.sh start DESKTOP_PROGRAM | stop" >&2
    exit 2
    ;;
esac
