/*
 * Carries signalling from the written registers of one framer to the shown registers of another by
 * way of an image attached to each line frame. Transmit() counts frames, renews the image at
 * position 0 of a multiframe and sends that same image until the next one starts. Receive()
 * ignores every frame but the one marked as the multiframe's end, then updates the shown registers
 * and latches the interrupts. The two directions share only the register file and the interrupt
 * block.
 */
#include "platform/card/falc/FalcSignalling.h"

namespace ZorCard
{

FalcSignalling::FalcSignalling(FalcRegisterFile& registers, FalcInterrupts& interrupts)
    : m_registers(registers), m_interrupts(interrupts)
{
    Clear();
}

void FalcSignalling::Clear()
{
    // A count of 0 makes the next Transmit() begin a multiframe, which replaces the empty image
    // before it is sent.
    m_nTxFrame = 0;
    m_image = FalcSignallingImage{};
}

FalcSignallingImage FalcSignalling::Snapshot() const
{
    FalcSignallingImage image;
    for (std::uint32_t i = 0; i < FalcSignallingRegisters; ++i)
        image.abXs[i] = m_registers.Written(FalcReg::Xs1, i);
    for (std::uint32_t i = 0; i < FalcSaRegisters; ++i)
        image.abXsa[i] = m_registers.Written(FalcReg::Xsa4Xdl1, i);
    image.nXsw = m_registers.Written(FalcReg::XswFmr4);
    image.nXsp = m_registers.Written(FalcReg::XspFmr5);
    image.bCas = (image.nXsp & FalcBit::XSP_CAS) != 0;
    image.bSaFromRegisters = (m_registers.Written(FalcReg::Fmr1) & FalcBit::FMR1_ENSA) != 0;
    return image;
}

void FalcSignalling::Transmit(const FalcLineMode& mode, FalcLineFrame* pFrame)
{
    // The multiframe length must not be 0. With 16 frames, count 17 gives position 1.
    const std::uint32_t position = m_nTxFrame++ % mode.nMultiframeFrames;
    if (position == 0)
    {
        // The snapshot comes before the interrupt, so what the host writes in answer to XMB goes
        // out in the next multiframe and never mixes into this one.
        m_image = Snapshot();
        std::uint8_t isr1 = FalcBit::ISR1_XMB;
        if (mode.bT1 && m_image.bCas)
            isr1 |= FalcBit::ISR1_CASE;
        m_interrupts.Latch(FalcBit::ISR1, isr1);
    }
    pFrame->signalling = m_image;
    pFrame->bMultiframeEnd = position == mode.nMultiframeFrames - 1;
    pFrame->nMultiframePosition = position;
}

bool FalcSignalling::ShowSignalling(const FalcSignallingImage& image, std::uint32_t nRegisters)
{
    bool bChanged = false;
    for (std::uint32_t i = 0; i < nRegisters; ++i)
    {
        // The comparison must precede the Show() that overwrites the old value. The loop does not
        // stop at the first difference, because the remaining registers still have to be updated.
        if (m_registers.Shown(FalcReg::Xs1, i) != image.abXs[i])
            bChanged = true;
        m_registers.Show(FalcReg::Xs1, i, image.abXs[i]);
    }
    return bChanged;
}

void FalcSignalling::ShowSaBits(const FalcSignallingImage& image)
{
    for (std::uint32_t i = 0; i < FalcSaRegisters; ++i)
    {
        // Without Sa access every Sa bit repeats its bit of the service word (Sa4 in bit 4).
        const bool bServiceWordBit = ((image.nXsw >> (FalcSaRegisters - 1 - i)) & 1) != 0;
        // With XSW 0x10 and no Sa access, i = 0 shifts by 4 and gives 0xFF, and the other four
        // registers get 0x00.
        const std::uint8_t value = image.bSaFromRegisters ? image.abXsa[i] : (bServiceWordBit ? 0xFF : 0x00);
        m_registers.Show(FalcReg::Rsa4Rdl1, i, value);
    }
    m_registers.Show(FalcReg::RswFrs2, 0, image.nXsw);
    m_registers.Show(FalcReg::RspFrs3, 0, static_cast<std::uint8_t>(image.nXsp & SpareBitsMask));
}

// The DL bits that a multiframe of the T1 frame format carries: one register's worth in F12,
// two in ESF, three in F72, none in F4.
std::uint32_t FalcSignalling::DlRegistersOf(std::uint8_t nFrameFormat)
{
    // Indexed by the frame format code; a code beyond the table yields 0 registers.
    static constexpr std::uint32_t DlRegisters[] = {1, 0, 2, FalcDlRegisters}; // F12, F4, ESF, F72
    return nFrameFormat < sizeof(DlRegisters) / sizeof(DlRegisters[0]) ? DlRegisters[nFrameFormat] : 0;
}

void FalcSignalling::Receive(const FalcLineMode& mode, const FalcLineFrame& frame)
{
    if (!frame.bMultiframeEnd)
        return;
    const FalcSignallingImage& image = frame.signalling;
    std::uint8_t isr0 = FalcBit::ISR0_RMB;
    const std::uint32_t nRegisters = mode.bT1 ? T1SignallingRegisters : FalcSignallingRegisters;
    // Without CAS the && skips ShowSignalling(), so the shown signalling registers keep their last
    // contents and CASC is not raised.
    if (image.bCas && ShowSignalling(image, nRegisters))
        isr0 |= FalcBit::ISR0_CASC;
    // In T1 without register access to the DL bits neither branch runs, and the shown DL registers
    // stay as they were.
    if (!mode.bT1)
        ShowSaBits(image);
    else if (image.bSaFromRegisters)
        for (std::uint32_t i = 0; i < DlRegistersOf(mode.nFrameFormat); ++i)
            m_registers.Show(FalcReg::Rsa4Rdl1, i, image.abXsa[i]);
    // Latched last, so the registers already hold the new multiframe when the interrupt is raised.
    m_interrupts.Latch(FalcBit::ISR0, isr0);
}

} // namespace ZorCard
