// The configuration of the module's Spartan-II FPGA (the "55r4ude" design) that the driver
// carries: a raw configuration bitstream without file header, loaded whole, byte 0 first, over
// JTAG. It opens with the dummy word FFFFFFFF and the synchronisation word AA995566, then the
// configuration packets: the command and register writes in front of the frame data, the frame
// data, and the start-up and desynchronisation commands at its end.
//
// The stream of this build is our own placeholder of the design's length and framing.
#pragma once

#include "Osa/OsaTypes.h"

constexpr DWORD FPGA_55R4UDE_IMAGE_CB = 69903;

// The FPGA_55R4UDE_IMAGE_CB bytes of the stream.
const BYTE* Fpga55r4UdeImage();
