# Sourced by the terminal runs: a tmux server of the run's own with one pane that runs a sample
# program through the terminal renderer, and the waits on what the pane shows and on the end.
# Without tmux the run is skipped (77), unless ZOR_REQUIRE_TMUX=1 (build.sh installs it).
if ! command -v tmux >/dev/null; then
    if [ "${ZOR_REQUIRE_TMUX:-0}" = 1 ]; then
        echo "tmux is missing" >&2
        exit 1
    fi
    echo "tmux is missing: skipped"
    exit 77
fi
server="zor-tmux-$$"
tmux_() { tmux -L "$server" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2>/dev/null' EXIT

# start_pane <work folder> <program> <argument>...: a fresh work folder with its CE root; the
# program's exit code goes to <work>/exit, its error output to <work>/stderr.
start_pane() {
    work=$1
    shift
    rm -rf "$work" && mkdir -p "$work/ceroot"
    local command
    command=$(printf '%q ' "$@")
    tmux_ new-session -d -x 100 -y 40 -s sample \
        "env ZOR_CE_ROOT='$work/ceroot' ASAN_OPTIONS=detect_leaks=1 $command \
         2>'$work/stderr'; echo \"sample exit \$?\" >'$work/exit'; sleep 60"
}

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

# Waits until the pane's last line that is not empty ends with the text (without its trailing
# blanks, which the pane does not keep): an older line with the same text does not count.
wait_for_last_line() {
    local text=$1
    text="${text%"${text##*[! ]}"}"
    for _ in $(seq 1 600); do
        tmux_ capture-pane -p -t sample >"$work/screen" 2>/dev/null
        local last
        last=$(grep -v '^ *$' "$work/screen" | tail -n 1 | sed 's/ *$//')
        [ "${last%"$text"}" != "$last" ] && return 0
        sleep 0.1
    done
    echo "the terminal's last line never ended with \"$text\"; it shows:" >&2
    cat "$work/screen" >&2
    exit 1
}

# Types a line after the prompt on the pane's last line, one key at a time, each once the echo
# of the key before it is there (a key is taken only while the program waits for one), then
# the line end.
type_line() {
    local prompt=$1 text=$2 i
    wait_for_last_line "$prompt"
    for ((i = 0; i < ${#text}; i++)); do
        tmux_ send-keys -t sample -l "${text:i:1}"
        wait_for_last_line "$prompt${text:0:i+1}"
    done
    tmux_ send-keys -t sample Enter
}

# Waits for the program's end and checks its exit code is 0.
wait_clean_exit() {
    for _ in $(seq 1 300); do
        [ -s "$work/exit" ] && break
        sleep 0.1
    done
    cat "$work/exit" 2>/dev/null
    grep -qx "sample exit 0" "$work/exit" 2>/dev/null || { echo "the program did not end with 0" >&2; cat "$work/stderr" >&2; exit 1; }
}
