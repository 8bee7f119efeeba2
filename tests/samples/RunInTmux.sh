#!/usr/bin/env bash
# Runs EnumZorDevices in a real terminal (a tmux pane of its own server) through the terminal
# renderer, types its keys and checks what the terminal shows and how the program ends.
#   RunInTmux.sh <program> <work folder>
set -u
program=$1
source "$(dirname "$0")/TmuxPane.sh"
start_pane "$2" "$program" /Za "/L$2/EnumZorDevices.log"

wait_for "DSP_0 (Physical, handle = 0x10140014)"
grep -qF "Opening board# 0 using ZorDrvOpenPhysicalDeviceEx()" "$work/screen" || { echo "no board line" >&2; exit 1; }
grep -qE "^ *LI_T1E1_0 \(Physical" "$work/screen" || { echo "no line interface" >&2; exit 1; }
tmux_ send-keys -t sample h
wait_for " a   Test attributes"
tmux_ send-keys -t sample q
wait_clean_exit
grep -qF "BRAK_PCMCIA_0 (Physical, handle = 0x10100010)" "$work/EnumZorDevices.log" || { echo "no board in the log" >&2; exit 1; }
echo "terminal run passed"
