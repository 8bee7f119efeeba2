/*
 * Ties device type numbers to the class descriptions of the firmware functions, so that a
 * processor can create a device from its type alone. The pairs stand in one constant table, and
 * Register hands them in table order to VdDspLogicalTypes, which holds them from then on. A new
 * function class needs its header here and a row in the table; without the row its type is not
 * registered by this code.
 */
#include "Sys/SpmDevices/VdSpmDeviceClasses.h"

#include <ZorDeviceTypes.h>
#include "Osa/OsaTrace.h"
#include "Sys/DeviceCore/VdDspLogicalTypes.h"
#include "Sys/SpmDevices/VdSpm1ConstValGenerator.h"
#include "Sys/SpmDevices/VdSpm1DataConverter.h"
#include "Sys/SpmDevices/VdSpm1DtmfDetector.h"
#include "Sys/SpmDevices/VdSpm1DtmfDialer.h"
#include "Sys/SpmDevices/VdSpm1HdlcReceiver.h"
#include "Sys/SpmDevices/VdSpm1HdlcSender.h"
#include "Sys/SpmDevices/VdSpm1DualDetector.h"
#include "Sys/SpmDevices/VdSpm1MfDetector.h"
#include "Sys/SpmDevices/VdSpm1EffectsGenerator.h"
#include "Sys/SpmDevices/VdSpm1FskDetector.h"
#include "Sys/SpmDevices/VdSpm1MfDialer.h"
#include "Sys/SpmDevices/VdSpm1RawDataReceiver.h"
#include "Sys/SpmDevices/VdSpm1RawDataSender.h"
#include "Sys/SpmDevices/VdSpm1SilenceDetector.h"
#include "Sys/SpmDevices/VdSpm1SineWaveGenerator.h"
#include "Sys/SpmDevices/VdSpm1SingleDetector.h"
#include "Sys/SpmDevices/VdSpm1ValSampler.h"
#include "Sys/SpmDevices/VdUserApplication.h"

namespace
{
// One row of the table: a device type and the description of the class that serves it. The row
// points to the class's static description and does not own it.
struct SpmClass
{
    LONG m_nDeviceType;
    const VdClassInfo* m_pClassInfo;
};

// The rows hold addresses of static objects, so building the table does not depend on those
// descriptions being initialised already.
const SpmClass s_aClasses[] = {
    {ZOR_DEVICE_TONE_DTMF_DETECTOR, &VdSpm1DtmfDetector::s_ClassInfo},
    {ZOR_DEVICE_TONE_DTMF_DIALER, &VdSpm1DtmfDialer::s_ClassInfo},
    {ZOR_DEVICE_TONE_MF_DETECTOR, &VdSpm1MfDetector::s_ClassInfo},
    {ZOR_DEVICE_TONE_MF_DIALER, &VdSpm1MfDialer::s_ClassInfo},
    {ZOR_DEVICE_HDLC_RECEIVER, &VdSpm1HdlcReceiver::s_ClassInfo},
    {ZOR_DEVICE_HDLC_SENDER, &VdSpm1HdlcSender::s_ClassInfo},
    {ZOR_DEVICE_DATA_RAW_RECEIVER, &VdSpm1RawDataReceiver::s_ClassInfo},
    {ZOR_DEVICE_DATA_RAW_SENDER, &VdSpm1RawDataSender::s_ClassInfo},
    {ZOR_DEVICE_TONE_SINEWAVE_GENERATOR, &VdSpm1SineWaveGenerator::s_ClassInfo},
    {ZOR_DEVICE_TONE_CONST_VAL_GENERATOR, &VdSpm1ConstValGenerator::s_ClassInfo},
    {ZOR_DEVICE_TONE_EFFECTS_GENERATOR, &VdSpm1EffectsGenerator::s_ClassInfo},
    {ZOR_DEVICE_TONE_SINGLE_DETECTOR, &VdSpm1SingleDetector::s_ClassInfo},
    {ZOR_DEVICE_TONE_DUAL_DETECTOR, &VdSpm1DualDetector::s_ClassInfo},
    {ZOR_DEVICE_TONE_SILENCE_DETECTOR, &VdSpm1SilenceDetector::s_ClassInfo},
    {ZOR_DEVICE_TONE_VAL_SAMPLER, &VdSpm1ValSampler::s_ClassInfo},
    {ZOR_DEVICE_USER_APPLICATION, &VdUserApplication::s_ClassInfo},
    {ZOR_DEVICE_DATA_CONVERTER, &VdSpm1DataConverter::s_ClassInfo},
    {ZOR_DEVICE_TONE_FSK_DETECTOR, &VdSpm1FskDetector::s_ClassInfo},
};
} // namespace

void VdSpmDeviceClasses::Register()
{
    for (const SpmClass& spmClass : s_aClasses)
    {
        // The call stands outside the assertion, so the registration takes place even where
        // OSA_ASSERT does not evaluate its argument.
        const bool bRegistered =
            VdDspLogicalTypes::RegisterClass(spmClass.m_nDeviceType, spmClass.m_pClassInfo);
        // A refused row does not end the loop by itself; the rows after it are still offered.
        OSA_ASSERT(bRegistered);
        (void)bRegistered;
    }
}
