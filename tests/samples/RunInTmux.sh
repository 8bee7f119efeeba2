#!/usr/bin/env bash
# Runs EnumZorDevices in a real terminal (a tmux pane of its own server) through the terminal
# renderer, types its keys and checks what the terminal shows and how the program ends.
#   RunInTmux.sh <program> <work folder>
# Without tmux the test is skipped (77), unless ZOR_REQUIRE_TMUX=1 (build.sh installs it).
set -u
program=$1
work=$2
if ! command -v tmux >/dev/null; then
    if [ "${ZOR_REQUIRE_TMUX:-0}" = 1 ]; then
        echo "tmux is missing" >&2
        exit 1
    fi
    echo "tmux is missing: skipped"
    exit 77
fi
rm -rf "$work" && mkdir -p "$work/ceroot"
server="zor-tmux-$$"
tmux_() { tmux -L "$server" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2>/dev/null' EXIT

tmux_ new-session -d -x 100 -y 40 -s sample \
    "env ZOR_CE_ROOT='$work/ceroot' ASAN_OPTIONS=detect_leaks=1 '$program' /Za '/L$work/EnumZorDevices.log' \
     2>'$work/stderr'; echo \"sample exit \$?\" >'$work/exit'; sleep 60"

# Waits until the pane shows the text; the screen goes to $work/screen.
wait_for() {
    local text=$1
    for _ in $(seq 1 600); do
        tmux_ capture-pane -p -t sample >"$work/screen" 2>/dev/null
        grep -qF -- "$text" "$work/screen" && return 0
        sleep 0.1
    done
    echo "the terminal never showed \"$text\"; it shows:" >&2
    cat "$work/screen" >&2
    cat "$work/stderr" >&2 2>/dev/null
    exit 1
}
wait_for "DSP_0 (Physical, handle = 0x10140014)"
grep -qF "Opening board# 0 using ZorDrvOpenPhysicalDeviceEx()" "$work/screen" || { echo "no board line" >&2; exit 1; }
grep -qE "^ *LI_T1E1_0 \(Physical" "$work/screen" || { echo "no line interface" >&2; exit 1; }
tmux_ send-keys -t sample h
wait_for " a   Test attributes"
tmux_ send-keys -t sample q
for _ in $(seq 1 300); do
    [ -s "$work/exit" ] && break
    sleep 0.1
done
cat "$work/exit" 2>/dev/null
grep -qx "sample exit 0" "$work/exit" 2>/dev/null || { echo "the program did not end with 0" >&2; cat "$work/stderr" >&2; exit 1; }
grep -qF "BRAK_PCMCIA_0 (Physical, handle = 0x10100010)" "$work/EnumZorDevices.log" || { echo "no board in the log" >&2; exit 1; }
echo "terminal run passed"
