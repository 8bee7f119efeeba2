/*
 * Gives the shared driver handle its storage and unconnected start value.
 */
#include "library/ZorLibConnection.h"

HANDLE ZorLibConnection::s_hDriver = INVALID_HANDLE_VALUE;
