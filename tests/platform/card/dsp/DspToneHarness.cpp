/*
 * Builds the word blocks that set up tone functions, sends them as commands to functions held in a
 * table, and steps those functions one frame at a time. Start takes a handle through open,
 * connect, init and enable; after that a test can send further commands and call Run or RunOctets.
 * The harness passes itself as the context, so notifications come back through Notify and are
 * stamped with the same frame counter that Steps reports. A frame carries one octet per slot at
 * 8000 a second, so 8 frames are 1 ms. DualTone and PowerAt make and measure tones with sines of
 * their own.
 */
#include "tests/platform/card/dsp/DspToneHarness.h"

#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspG711.h"
#include "platform/card/dsp/DspToneFunctions.h"
#include "platform/card/dsp/DspToneProtocol.h"

#include <algorithm>
#include <cmath>

namespace ZorCardTest
{

using namespace ZorCard::DspFirmwareProtocol;
using namespace ZorCard::DspToneProtocol;

namespace
{

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = 8000;

// The MF systems as the driver holds them.
const double kMfHz[3][6] = {{700, 900, 1100, 1300, 1500, 1700},
                            {1380, 1500, 1620, 1740, 1860, 1980},
                            {540, 660, 780, 900, 1020, 1140}};
// Each entry is 32768 * cos(2 * pi * f / 8000), cut to an integer, for the frequency at the same
// place in kMfHz: 700 Hz gives 27939. A changed frequency needs a new value here and in
// kMfFactors.
const std::int16_t kMfCoefficients[3][6] = {{27939, 24916, 21281, 17121, 12539, 7649},
                                            {15333, 12539, 9635, 6644, 3595, 514},
                                            {29864, 28463, 26809, 24916, 22803, 20487}};
// Each entry is -100000 * sin(2 * pi * f / 8000), cut to an integer, so 700 Hz gives -52249.
// MfDiallerInit scales it to the tone level.
const std::int32_t kMfFactors[3][6] = {{-52249, -64944, -76040, -85264, -92387, -97236},
                                       {-88376, -92387, -95579, -97922, -99396, -99987},
                                       {-41151, -49545, -57500, -64944, -71812, -78043}};
constexpr std::int32_t kMfToneLevel = 1024;
// Per digit 0-15, first index << 4 | second index (lower first); 0xFF for none.
const std::uint8_t kMfPairs[3][16] = {
    {0x34, 0x01, 0x02, 0x12, 0x03, 0x13, 0x23, 0x04, 0x14, 0x24, 0x25, 0x45, 0x15, 0x35, 0x05, 0xFF},
    {0xFF, 0x01, 0x02, 0x12, 0x03, 0x13, 0x23, 0x04, 0x14, 0x24, 0x34, 0x05, 0x15, 0x25, 0x35, 0x45},
    {0xFF, 0x45, 0x35, 0x34, 0x25, 0x24, 0x23, 0x15, 0x14, 0x13, 0x12, 0x05, 0x04, 0x03, 0x02, 0x01}};

// Negative entries are cast so that the word keeps their 16-bit two's complement pattern: -3023
// goes out as 62513.
const std::uint16_t kDtmfTableA[10] = {27980, 26956, 25701, 24219, static_cast<std::uint16_t>(-3023),
                                       19073, 16325, 13085, 9315,  static_cast<std::uint16_t>(-18099)};
const std::uint16_t kDtmfTableB[10] = {14739,
                                       11414,
                                       7549,
                                       3032,
                                       0,
                                       static_cast<std::uint16_t>(-10565),
                                       static_cast<std::uint16_t>(-16503),
                                       static_cast<std::uint16_t>(-22318),
                                       static_cast<std::uint16_t>(-27472),
                                       0};
const std::uint16_t kDtmfDigits[25] = {0x0301, 0x0000, 0x0001, 0x0002, 0x0100, 0x0101, 0x0102, 0x0200, 0x0201,
                                       0x0202, 0x0003, 0x0103, 0x0203, 0x0303, 0x0300, 0x0302, 0x0404, 0x0400,
                                       0x0401, 0x0402, 0x0403, 0x0004, 0x0104, 0x0204, 0x0304};
const std::uint16_t kDtmfParameters[9] = {6226, 7045, 1501, 8231, 4125, 6553, 6553, 6553, 6553};

} // namespace

ToneHarness::ToneHarness()
{
    ZorCard::DspToneFunctions::Register(m_table);
}

ZorCard::DspFirmwareFunction* ToneHarness::Open(std::uint16_t nHandle)
{
    if (!m_table.Open(nHandle))
    {
        // Returning here keeps the open command from being sent to a handle that has no function.
        return nullptr;
    }
    (void)Command(nHandle, kOpen, {});
    return m_table.Find(nHandle);
}

std::vector<std::uint16_t> ToneHarness::Command(std::uint16_t nHandle, std::uint16_t nCode,
                                                const std::vector<std::uint16_t>& words,
                                                std::uint16_t nTaskRef)
{
    ZorCard::DspFirmwareFunction* pFunction = m_table.Find(nHandle);
    // An unknown handle still yields one reply word, so a caller may look at element 0 in that
    // case too.
    return pFunction == nullptr ? std::vector<std::uint16_t>{kResultNoFunction}
                                : pFunction->OnCommand(MakeCommand(nHandle, nCode, words, nTaskRef), *this);
}

ZorCard::DspFirmwareCommand MakeCommand(std::uint16_t nHandle, std::uint16_t nCode,
                                        const std::vector<std::uint16_t>& words, std::uint16_t nTaskRef)
{
    ZorCard::DspFirmwareCommand command;
    command.nCode = nCode;
    command.nHandle = nHandle;
    command.nTaskRef = nTaskRef;
    // Low byte first: the word 0x0310 becomes the bytes 0x10, 0x03.
    for (const std::uint16_t nWord : words)
    {
        command.bytes.push_back(static_cast<std::uint8_t>(nWord & 0xFF));
        command.bytes.push_back(static_cast<std::uint8_t>(nWord >> 8));
    }
    return command;
}

ZorCard::DspFirmwareFunction* ToneHarness::Start(std::uint16_t nHandle, std::uint16_t nDirection,
                                                 std::uint32_t nSlot, const std::vector<std::uint16_t>& init)
{
    ZorCard::DspFirmwareFunction* pFunction = Open(nHandle);
    // The steps run strictly in this order and the first refusal stops the chain, so a null result
    // can mean any of the four failed. The function is not taken out of the table again on
    // failure.
    if (pFunction == nullptr ||
        Command(nHandle, kConnect, ConnectRecord(nDirection, {nSlot}))[0] != kResultOk ||
        Command(nHandle, kInit, init)[0] != kResultOk || Command(nHandle, kEnable, {0xFFFF})[0] != kResultOk)
    {
        return nullptr;
    }
    return pFunction;
}

std::vector<std::int32_t> ToneHarness::Run(std::uint32_t nFrames, std::uint32_t nSlot,
                                           const std::function<std::int16_t(std::uint32_t)>& sample)
{
    if (!sample)
    {
        // An empty sample is passed on as an empty octet source; wrapping it in the lambda below
        // would call an empty std::function and throw.
        return RunOctets(nFrames, nSlot, {});
    }
    // The law is read from the frame at each call, so set m_bALaw before running. Holding sample
    // by reference is enough because RunOctets calls the lambda only before it returns.
    return RunOctets(nFrames, nSlot,
                     [this, &sample](std::uint32_t n)
                     { return ZorCard::DspG711::Encode(m_frame.m_bALaw, sample(n)); });
}

std::vector<std::int32_t> ToneHarness::RunOctets(std::uint32_t nFrames, std::uint32_t nSlot,
                                                 const std::function<std::uint8_t(std::uint32_t)>& octet)
{
    std::vector<std::int32_t> sent;
    for (std::uint32_t i = 0; i < nFrames; ++i)
    {
        // Without a source the slot keeps the octet it last received, 0 at the start, also across
        // calls. The source is given i, which restarts at 0 in each call, whereas m_nFrames runs
        // on.
        if (octet)
        {
            m_frame.m_anReceived[nSlot] = octet(i);
        }
        // Clearing every slot before each frame keeps an octet of the previous frame from being
        // taken for a new one. The slots are 32 bits wide so that -1 stays distinct from all
        // octets 0 to 255.
        std::fill(std::begin(m_frame.m_anSent), std::end(m_frame.m_anSent), FakeHighwayFrame::kNotSent);
        m_table.ForEach([this](ZorCard::DspFirmwareFunction& function) { function.OnFrame(m_frame, *this); });
        sent.push_back(m_frame.m_anSent[nSlot]);
        // Counted only after all functions have run, so they see the same step number within a
        // frame and the first frame is 0. A notification sent during a command between runs
        // carries the number of the frame still to come.
        ++m_nFrames;
    }
    return sent;
}

std::vector<ToneNotification> ToneHarness::NotificationsOf(std::uint16_t nCode) const
{
    std::vector<ToneNotification> found;
    std::copy_if(m_notifications.begin(), m_notifications.end(), std::back_inserter(found),
                 [nCode](const ToneNotification& notification) { return notification.nCode == nCode; });
    return found;
}

void ToneHarness::Notify(std::uint16_t nHandle, std::uint16_t nCode, std::uint16_t nTaskRef,
                         const std::vector<std::uint16_t>& words, bool /*bOddBytes*/)
{
    m_notifications.push_back({nHandle, nCode, nTaskRef, words, m_nFrames});
}

std::vector<std::uint16_t> ConnectRecord(std::uint16_t nDirection, const std::vector<std::uint32_t>& slots)
{
    std::vector<std::uint16_t> record(kConnectWords, 0);
    record[0] = nDirection;
    // The word holds 64 per listed slot. A slot listed twice would be counted twice here, while
    // its mask below stays the same.
    record[1] = static_cast<std::uint16_t>(64 * slots.size());
    for (const std::uint32_t nSlot : slots)
    {
        // Two slots share a word, the even one in the low byte. Slot 17 sets the high byte of word
        // 10, giving 0xFF00. Slots must be below 32, as words 18 and 19 follow the masks.
        record[2 + nSlot / 2] =
            static_cast<std::uint16_t>(record[2 + nSlot / 2] | (0xFF << ((nSlot % 2) * 8)));
    }
    record[18] = 0x0042;
    record[19] = 0x0001;
    return record;
}

std::vector<std::uint16_t> DtmfDetectorInit(std::uint16_t nMinimumMs)
{
    // The order of the parts is the layout of the block: 2 words, the tables of 10, 10, 25 and 9,
    // and the format word, 57 in all.
    std::vector<std::uint16_t> block = {nMinimumMs, 0};
    block.insert(block.end(), std::begin(kDtmfTableA), std::end(kDtmfTableA));
    block.insert(block.end(), std::begin(kDtmfTableB), std::end(kDtmfTableB));
    block.insert(block.end(), std::begin(kDtmfDigits), std::end(kDtmfDigits));
    block.insert(block.end(), std::begin(kDtmfParameters), std::end(kDtmfParameters));
    block.push_back(0); // data format
    return block;
}

std::vector<std::uint16_t> DtmfDiallerInit(std::uint16_t nToneMs, std::uint16_t nPauseMs)
{
    return {nToneMs, nPauseMs, 0, 0, 0};
}

std::vector<std::uint16_t> MfDetectorInit(std::uint32_t nSystem, std::uint16_t nMinimumMs)
{
    std::vector<std::uint16_t> block = {nMinimumMs, 0, 0};
    // nSystem counts from 1, so 0 or anything above 3 would index outside the table. The same
    // holds for the other MF helpers.
    for (const std::int16_t nCoefficient : kMfCoefficients[nSystem - 1])
    {
        block.push_back(static_cast<std::uint16_t>(nCoefficient));
    }
    block.insert(block.end(), {1250, 200, 120, 400, 0});
    return block;
}

std::vector<std::uint16_t> MfDiallerInit(std::uint32_t nSystem, std::uint16_t nToneMs, std::uint16_t nPauseMs)
{
    std::vector<std::uint16_t> block = {nToneMs, nPauseMs};
    for (const std::int16_t nCoefficient : kMfCoefficients[nSystem - 1])
    {
        block.push_back(static_cast<std::uint16_t>(nCoefficient));
    }
    for (const std::int32_t nFactor : kMfFactors[nSystem - 1])
    {
        // The product stays within 32 bits and the division cuts toward zero: for 700 Hz, 1024 *
        // -52249 / 100000 gives -535, sent as 65001.
        block.push_back(static_cast<std::uint16_t>(kMfToneLevel * nFactor / 100000));
    }
    block.insert(block.end(), {0, 0});
    return block;
}

std::vector<std::uint16_t> DialBlock(const std::vector<std::uint16_t>& digits)
{
    std::vector<std::uint16_t> block = digits;
    block.push_back(kDialEnd);
    // Pads a short list with zeros after the end mark. A list of kDialWords digits or more would
    // lose its end mark here, so pass at least one fewer.
    block.resize(kDialWords, 0);
    return block;
}

const double* MfFrequencies(std::uint32_t nSystem)
{
    return kMfHz[nSystem - 1];
}

std::uint16_t MfPairWord(std::uint32_t nSystem, std::uint32_t nDigit)
{
    // For digit 1, system 2 has 0x01 and gives 0x0001, while system 3 has 0x45 and gives 0x0504. A
    // digit marked 0xFF would give 0x0F0F, which is no pair, so callers must leave those out.
    const std::uint8_t nPair = kMfPairs[nSystem - 1][nDigit];
    const std::uint16_t nLower = nPair >> 4;
    const std::uint16_t nHigher = nPair & 0x0F;
    // The driver names the higher tone first in the backward system.
    return static_cast<std::uint16_t>(nSystem == 3 ? (nHigher << 8) | nLower : (nLower << 8) | nHigher);
}

std::int16_t DualTone(std::uint32_t n, double dFirstHz, double dSecondHz, double dAmplitude,
                      std::uint32_t nSamples)
{
    if (n >= nSamples)
    {
        return 0;
    }
    const double dValue =
        dAmplitude * (std::sin(kTwoPi * dFirstHz * n / kRate) + std::sin(kTwoPi * dSecondHz * n / kRate));
    // The factor 8 takes the 4096 scale to 16 bits. Both sines can peak together, so dAmplitude
    // must stay below 2048 for the sum to fit: 2047 * 2 * 8 is 32752.
    return static_cast<std::int16_t>(std::lround(dValue * 8));
}

double PowerAt(const std::vector<std::int32_t>& octets, bool bALaw, std::uint32_t nFirst,
               std::uint32_t nCount, double dHz)
{
    double dReal = 0;
    double dImaginary = 0;
    for (std::uint32_t n = 0; n < nCount; ++n)
    {
        // The range is not checked against the vector, so nFirst + nCount must not pass its size.
        // Frames with nothing sent count as zero samples.
        const std::int32_t nOctet = octets[nFirst + n];
        const double dSample =
            nOctet < 0 ? 0 : ZorCard::DspG711::Decode(bALaw, static_cast<std::uint8_t>(nOctet));
        dReal += dSample * std::cos(kTwoPi * dHz * n / kRate);
        dImaginary += dSample * std::sin(kTwoPi * dHz * n / kRate);
    }
    // A sine of amplitude A over whole cycles gives a squared magnitude of (A * nCount / 2)^2, so
    // this yields A * A / 2: amplitude 1000 gives 500000. Other tones drop out only if they also
    // fit whole cycles; the MF tones, all multiples of 20 Hz, do so in 400 samples. nCount must
    // not be 0.
    return 2 * (dReal * dReal + dImaginary * dImaginary) / (double(nCount) * nCount);
}

} // namespace ZorCardTest
