// The device manager's detection of an inserted PCMCIA card: the detection entries named in
// the registry are asked in turn for the driver key of the card.
#pragma once

#include <windows.h>

#include <string>

// The answer of the first detection entry below "Drivers\PCMCIA\Detect" that claims the card
// in the socket: the full driver key "Drivers\PCMCIA\<answer>". False when none claims it.
bool DevMgrDetectCard(BYTE nSocket, BYTE nFunction, std::u16string* pDriverKey);
