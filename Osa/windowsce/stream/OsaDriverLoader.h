// The loader and unloader of the driver objects (LoadZorDriver, UnloadDriver; declared in
// OsaShellState.h with the state they work on). The loader runs the driver core's entry, which
// fills the callback table, then adds and starts the board through it; the unloader notifies,
// removes and unloads through the same table.
#pragma once

#include "Osa/OsaTypes.h"

#include "Osa/windowsce/OsaShellState.h"

// The key under which the driver core keeps its parameters.
#define OSA_DRIVER_KEY_PATH u"HKEY_LOCAL_MACHINE\\Drivers\\PCMCIA\\Pellam_Corvanet_Inc.-Brak-2-PCMCIA"
constexpr DWORD OSA_DRIVER_KEY_CHARS = 256;

// What the loader tells the add-board callback about the card.
constexpr LONG OSA_BOARD_BUS_NUMBER = 1;
constexpr DWORD OSA_BOARD_SUBSYSTEM_ID = 0x420;

// The board states that the unloader sends, in order.
constexpr LONG OSA_UNLOAD_BOARD_STATES[] = {7, 1, 10, 5};
