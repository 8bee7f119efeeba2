// Named result codes of the generic signalling-bit devices.
#include "Sys/LogicalDevices/VdBitAccessRc.h"
#include "tests/Sys/Core/ResultCodeTable.h"

// Pairs each result code name with three numbers in one table. Within a group that shares the
// first number, the second starts at 31 and rises by 5 per row, and the third stays 6. Mind the
// order when adding rows: under 124 and 129 the set code precedes its get code, under 125 get
// comes first.
ZOR_RESULT_CODE_ROWS(VdBitAccess, ZOR_RC_ROW(VD_RC_E1_ABCD_SET_NOT_IMPLEMENTED, 124, 31, 6),
                     ZOR_RC_ROW(VD_RC_E1_ABCD_GET_NOT_IMPLEMENTED, 124, 36, 6),
                     ZOR_RC_ROW(VD_RC_E1_ABCD_SET_CHANNEL_NOT_IMPLEMENTED, 124, 41, 6),
                     ZOR_RC_ROW(VD_RC_E1_ABCD_GET_CHANNEL_NOT_IMPLEMENTED, 124, 46, 6),
                     ZOR_RC_ROW(VD_RC_E1_SA_GET_NOT_IMPLEMENTED, 125, 31, 6),
                     ZOR_RC_ROW(VD_RC_E1_SA_SET_NOT_IMPLEMENTED, 125, 36, 6),
                     ZOR_RC_ROW(VD_RC_E1_SI_GET_NOT_IMPLEMENTED, 125, 41, 6),
                     ZOR_RC_ROW(VD_RC_E1_SI_SET_NOT_IMPLEMENTED, 125, 46, 6),
                     ZOR_RC_ROW(VD_RC_T1_DL_SET_NOT_IMPLEMENTED, 128, 31, 6),
                     ZOR_RC_ROW(VD_RC_T1_ROB_SET_NOT_IMPLEMENTED, 129, 31, 6),
                     ZOR_RC_ROW(VD_RC_T1_ROB_GET_NOT_IMPLEMENTED, 129, 36, 6),
                     ZOR_RC_ROW(VD_RC_T1_ROB_SET_CHANNEL_NOT_IMPLEMENTED, 129, 41, 6),
                     ZOR_RC_ROW(VD_RC_T1_ROB_GET_CHANNEL_NOT_IMPLEMENTED, 129, 46, 6), )
