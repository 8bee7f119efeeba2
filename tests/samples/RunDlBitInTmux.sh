#!/usr/bin/env bash
# Runs B2pT1DlBit in a real terminal (a tmux pane of its own server) on the default machine:
# DL bits typed for line 0 are reported received on line 1, a framer register written and read
# back, 'q' ends the program with 0.
#   RunDlBitInTmux.sh <program> <work folder>
set -u
program=$1
source "$(dirname "$0")/TmuxPane.sh"
start_pane "$2" "$program" /TM "/L$2/B2pT1DlBit.log"

wait_for "Press 'h' for help"
# The lines come up on their own; their events end before the first key, so that no event line
# falls between a prompt and the keys typed after it.
for line in 0 1; do
    wait_for "E1/T1[$line] Event: T1: Physical link ACTIVE indication"
    wait_for "E1/T1[$line] Event: T1: Loss Of Signal (Red Alarm) Recovery"
done
tmux_ send-keys -t sample d
wait_for "Enter DL-Bit data to transmit on LI#0 [0x0]:"
type_line "Enter DL-Bit data to transmit on LI#0 [0x0]: " 0x33
wait_for "DL-Bit Device[1] DL-Bits Received (0x33)"
wait_for "DL-Bit Device[0] DL-Bits Sent (0x33)"
tmux_ send-keys -t sample o
wait_for "Write to an 8-bit register in Li0"
type_line "Which Address (0x0): " 41
type_line "Which Value (0x0): " 0x66
wait_for "Wrote 66 to Li0 Address 0x29"
tmux_ send-keys -t sample i
wait_for "Read from an 8-bit register in Li0"
type_line "Which Address (0x0): " 41
wait_for "Li0 Address 0x29 = 66"
tmux_ send-keys -t sample q
wait_clean_exit
grep -qF "DL-Bit Device[1] DL-Bits Received (0x33)" "$work/B2pT1DlBit.log" && grep -qF "Li0 Address 0x29 = 66" "$work/B2pT1DlBit.log" || { echo "the log lacks the received DL bits or the register read" >&2; exit 1; }
echo "terminal run passed"
