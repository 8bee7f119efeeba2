// Wraps the driver core's close, board-state, remove and unload callbacks once the driver is
// open, so that a test sees what the shell called at close, in order, and how many Card
// Services calls had been made when the unload callback ran.
#pragma once

#include <string>
#include <vector>

class StreamCallbackRecorder
{
public:
    // Call while the driver is open; the wrappers forward to the driver core's callbacks.
    static void Install();
    static std::vector<std::string> Events();
    static size_t CardCallsAtUnload();
};
