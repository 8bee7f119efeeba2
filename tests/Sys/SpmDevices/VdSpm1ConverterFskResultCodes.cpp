// Named result codes of the firmware's data converter and FSK detector.
#include "Sys/SpmDevices/VdSpm1DataConverterRc.h"
#include "Sys/SpmDevices/VdSpm1FskDetectorRc.h"
#include "tests/Sys/Core/ResultCodeTable.h"

ZOR_RESULT_CODE_ROWS(VdSpm1ConverterFsk, ZOR_RC_ROW(VD_RC_DATA_CONVERTER_NO_EVENT_TEXT, 61, 20, 9),
                     ZOR_RC_ROW(VD_RC_FSK_DETECTOR_NO_EVENT_TEXT, 66, 20, 9), )
