// VdIsac's layer 1: the C/I channel's changes as events and activation states, the chip's answers
// to the codes it receives, and the link activation.
#include "Sys/DeviceCore/VdIsac.h"

#include "Osa/OsaTime.h"
#include "Osa/OsaTrace.h"
#include "Sys/DeviceCore/VdIsacRc.h"

namespace
{
constexpr BYTE CI_SQ_CHANGE = 0x80;
constexpr BYTE CI_CODE_CHANGE = 0x02;
constexpr DWORD CI_CODE_SHIFT = 2;
constexpr BYTE CI_CODE_MASK = 0x0F;

// C/I commands: their codes and the register values that send them.
constexpr LONG CI_COMMAND_NONE = 0;
constexpr LONG CI_COMMAND_AR8 = 8;
constexpr LONG CI_COMMAND_AR10 = 9;
constexpr LONG CI_COMMAND_DI = 15;
// Bits 5-2 of each value equal its command number: 0x67 gives 9, 0x7F gives 15. 0x43 gives 0,
// which is CI_COMMAND_NONE, so sending it counts as having no command outstanding.
constexpr BYTE CI_SEND_TIM = 0x43;
constexpr BYTE CI_SEND_AR8 = 0x63;
constexpr BYTE CI_SEND_AR10 = 0x67;
constexpr BYTE CI_SEND_DI = 0x7F;

// Event 0 is a real event, so "none" has to be negative. State 0 can mean "unchanged" because no
// code leads to it; it is only the constructor's starting value.
constexpr LONG NO_EVENT = -1;
constexpr LONG STATE_UNCHANGED = 0;
constexpr LONG EVENT_LINE_MODE_NOT_SET = 22;

LONG CiCode(BYTE nCiRegister)
{
    // The code sits in bits 5-2: a register value of 0x32 gives 12, with the code change bit set
    // as well.
    return (nCiRegister >> CI_CODE_SHIFT) & CI_CODE_MASK;
}

// Line mode 0: the event and activation state of each code whose answer depends on nothing else.
const struct
{
    LONG nCode;
    LONG nEvent;
    LONG nState;
} kLineMode0Codes[] = {
    {0, 9, 3},
    {1, 23, STATE_UNCHANGED},
    {2, 17, STATE_UNCHANGED},
    {3, 18, STATE_UNCHANGED},
    {5, 23, STATE_UNCHANGED},
    {6, 19, STATE_UNCHANGED},
    {8, 12, 6},
    {9, 23, STATE_UNCHANGED},
    {10, 20, STATE_UNCHANGED},
    {11, 21, STATE_UNCHANGED},
    {12, 13, 7},
    {13, 14, 7},
    {14, 23, STATE_UNCHANGED},
    {15, 15, 3},
};
} // namespace

void VdIsac::ServeCiChange()
{
    const BYTE nFirstRead = ReadIsac(VD_ISAC_REG_CI);
    // Evaluation must precede the answer, because it judges the code by m_nLastCiCommand, which
    // the answer may overwrite. In line mode 2, code 1 after a command gives event 25 and state 3;
    // answered first, the command would already be cleared and the result would be event 24 and
    // state 4.
    EvaluateCiChange(nFirstRead);
    AnswerCiCode(CiCode(nFirstRead));
}

// The chip clears its change bit on the read that shows it, so the change seen by either read
// counts; the code is the later read's.
void VdIsac::EvaluateCiChange(BYTE nFirstRead)
{
    const BYTE nCi = ReadIsac(VD_ISAC_REG_CI);
    if (nCi & CI_SQ_CHANGE)
    {
        (void)ReadIsac(VD_ISAC_REG_SQRR);
    }
    // Line mode 4 leaves here without event or state change, but after the S/Q register has been
    // read; ServeCiChange still answers the code.
    if (((nFirstRead | nCi) & CI_CODE_CHANGE) == 0 || m_nLineMode == VD_ISAC_LINE_MODE_4)
    {
        return;
    }
    switch (m_nLineMode)
    {
    case VD_ISAC_LINE_MODE_0:
        EvaluateCiCodeLineMode0(CiCode(nCi));
        return;
    case VD_ISAC_LINE_MODE_2:
        EvaluateCiCodeLineMode2(CiCode(nCi));
        return;
    default:
        Post(EVENT_LINE_MODE_NOT_SET);
        return;
    }
}

void VdIsac::EvaluateCiCodeLineMode0(LONG nCode)
{
    LONG nEvent = NO_EVENT;
    LONG nState = STATE_UNCHANGED;
    if (nCode == 4)
    {
        // Code 4 depends on the state before it: from state 3 it gives event 10 and state 5, from
        // state 6 event 11 and state 8.
        const bool bAbove = m_nActivationState > 4;
        nEvent = bAbove ? 11 : 10;
        nState = bAbove ? 8 : 5;
    }
    else if (nCode == 7)
    {
        const bool bRequested = m_nLastCiCommand == CI_COMMAND_AR8 || m_nLastCiCommand == CI_COMMAND_AR10;
        // Event 7 means no command was sent, 8 an earlier AR8 or AR10, and 16 the remaining case,
        // DI.
        nEvent = m_nLastCiCommand == CI_COMMAND_NONE ? 7 : bRequested ? 8 : 16;
        nState = bRequested ? 4 : 3;
    }
    for (const auto& entry : kLineMode0Codes)
    {
        if (entry.nCode == nCode)
        {
            nEvent = entry.nEvent;
            nState = entry.nState;
        }
    }
    if (nState != STATE_UNCHANGED)
    {
        m_nActivationState = nState;
    }
    // No test for NO_EVENT is needed: codes 4 and 7 are handled above and the table holds the
    // other fourteen of the sixteen possible values.
    Post(nEvent);
}

void VdIsac::EvaluateCiCodeLineMode2(LONG nCode)
{
    const bool bCommanded = m_nLastCiCommand != CI_COMMAND_NONE;
    // Event 29 stands for the codes the switch does not list; they leave the state alone.
    LONG nEvent = 29;
    LONG nState = STATE_UNCHANGED;
    switch (nCode)
    {
    case 1:
        nEvent = bCommanded ? 25 : 24;
        // State 3 is LAYER1_ACTIVATED_STATE, the one ActivateLink polls for.
        nState = bCommanded ? 3 : 4;
        break;
    case 4:
        nEvent = bCommanded ? NO_EVENT : 24;
        nState = bCommanded ? STATE_UNCHANGED : 4;
        break;
    case 8:
        nEvent = 26;
        nState = 2;
        break;
    case 12:
        if (!bCommanded)
        {
            nEvent = 24;
            nState = 4;
        }
        else if (m_nActivationState == LAYER1_ACTIVATED_STATE)
        {
            // A repeated code 12 is silent once activated, so only the first one after a command
            // posts event 27.
            nEvent = NO_EVENT;
        }
        else
        {
            nEvent = 27;
            nState = 3;
        }
        break;
    case 15:
        nEvent = 28;
        nState = 1;
        break;
    default:
        break;
    }
    if (nState != STATE_UNCHANGED)
    {
        m_nActivationState = nState;
    }
    if (nEvent != NO_EVENT)
    {
        Post(nEvent);
    }
}

void VdIsac::AnswerCiCode(LONG nCode)
{
    switch (m_nLineMode)
    {
    case VD_ISAC_LINE_MODE_0:
    case VD_ISAC_LINE_MODE_4:
        if (nCode == 6 || nCode == 0)
        {
            SendCiCommand(CI_COMMAND_DI, CI_SEND_DI);
        }
        else if (nCode == 12)
        {
            SendCiCommand(CI_COMMAND_AR8, CI_SEND_AR8);
        }
        else if (nCode == 13)
        {
            SendCiCommand(CI_COMMAND_AR10, CI_SEND_AR10);
        }
        return;
    case VD_ISAC_LINE_MODE_2:
        // DI goes out only while no command is outstanding, so repeated codes 15 are answered
        // once. Code 1 sends TIM, which clears the record and lets the next 15 be answered again.
        if (nCode == 15 && m_nLastCiCommand == CI_COMMAND_NONE)
        {
            SendCiCommand(CI_COMMAND_DI, CI_SEND_DI);
        }
        else if (nCode == 1)
        {
            SendCiCommand(CI_COMMAND_NONE, CI_SEND_TIM);
        }
        return;
    default:
        OSA_TRACE("Internal error, liMode not set\n");
        return;
    }
}

void VdIsac::SendCiCommand(LONG nCommand, BYTE nValue)
{
    // The evaluation and answer methods rely on this record, so a C/I command written past this
    // method would make them misjudge the next code.
    m_nLastCiCommand = nCommand;
    WriteIsac(VD_ISAC_REG_CI, nValue);
}

ZorRc VdIsac::GetLayer1State(DWORD* pnUp)
{
    const bool bUp = m_nActivationState == LAYER1_ACTIVATED_STATE;
    // Apart from the constructor only this line sets the flag, so it shows the state as of the
    // last call.
    m_bLayer1Up = bUp ? 1 : 0;
    *pnUp = m_bLayer1Up;
    return bUp ? static_cast<ZorRc>(ZOR_S_OK) : VD_RC_ISAC_LAYER1_DOWN;
}

// The wait before the command is the class's own; the poll asks the state, not only the flag.
ZorRc VdIsac::ActivateLink()
{
    if (m_nLineMode == VD_ISAC_LINE_MODE_4)
    {
        return VD_RC_ISAC_ACTIVATE_WRONG_LINE_MODE;
    }
    if (m_bLayer1Up != 0)
    {
        return VD_RC_ISAC_ACTIVATE_ALREADY_UP;
    }
    // Blocks the caller for 50 seconds, before the 5-second limit below starts to count.
    OsaStallExecution(ACTIVATE_DELAY_US);
    // The mode is checked again because it may have been set to 4 during the wait.
    if (m_nLineMode != VD_ISAC_LINE_MODE_0 && m_nLineMode != VD_ISAC_LINE_MODE_2)
    {
        return VD_RC_ISAC_ACTIVATE_LINE_MODE_NOT_SET;
    }
    SendCiCommand(CI_COMMAND_AR8, CI_SEND_AR8);
    const DWORD nStartMs = OsaQueryClockMs();
    for (;;)
    {
        // The loop polls without sleeping and relies on the interrupt service to change the state;
        // a caller that keeps that service from running ends in the timeout.
        DWORD nUp = 0;
        if (ZOR_SUCCESS(GetLayer1State(&nUp)))
        {
            return ZOR_S_OK;
        }
        if (OsaQueryClockMs() - nStartMs >= ACTIVATE_TIMEOUT_MS)
        {
            return VD_RC_ISAC_ACTIVATE_TIMEOUT;
        }
    }
}
