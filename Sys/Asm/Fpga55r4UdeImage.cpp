#include "Sys/Asm/Fpga55r4UdeImage.h"

namespace
{
constexpr DWORD BYTE_SHIFT = 8;
constexpr DWORD WORD_BYTES = 4;

// Packet words, most significant byte first: dummy, sync, reset of the CRC, the frame length,
// the configuration options, the write-configuration command and the frame data's type-1
// header (its length follows in a type-2 header); at the end the CRC check, the start-up and
// the desynchronisation commands and a pad word.
constexpr DWORD HEAD_WORDS[] = {0xFFFFFFFFu, 0xAA995566u, 0x30008001u, 0x00000007u, 0x30016001u, 0x0000001Bu,
                                0x30012001u, 0x00803F2Du, 0x30008001u, 0x00000001u, 0x30004000u};
constexpr DWORD TAIL_WORDS[] = {0x30000001u, 0x0000A1B3u, 0x30008001u, 0x00000005u,
                                0x30008001u, 0x0000000Du, 0x00000000u};
constexpr DWORD TYPE2_HEADER = 0x50000000u;
constexpr DWORD HEAD_CB = sizeof(HEAD_WORDS) + WORD_BYTES;
constexpr DWORD TAIL_CB = sizeof(TAIL_WORDS);
constexpr DWORD FRAME_CB = FPGA_55R4UDE_IMAGE_CB - HEAD_CB - TAIL_CB;
constexpr DWORD FRAME_SEED = 0x2545F491u;

struct Image
{
    BYTE m_ab[FPGA_55R4UDE_IMAGE_CB];
};

constexpr DWORD PutWord(Image& image, DWORD nOffset, DWORD nWord)
{
    for (DWORD i = 0; i < WORD_BYTES; ++i)
    {
        image.m_ab[nOffset + i] = static_cast<BYTE>(nWord >> (BYTE_SHIFT * (WORD_BYTES - 1 - i)));
    }
    return nOffset + WORD_BYTES;
}

// The frame data are a filler of our own.
constexpr Image MakeImage()
{
    Image image = {};
    DWORD nOffset = 0;
    for (DWORD nWord : HEAD_WORDS)
    {
        nOffset = PutWord(image, nOffset, nWord);
    }
    nOffset = PutWord(image, nOffset, TYPE2_HEADER | (FRAME_CB / WORD_BYTES));
    DWORD nState = FRAME_SEED;
    for (DWORD i = 0; i < FRAME_CB; ++i)
    {
        nState ^= nState << 13;
        nState ^= nState >> 17;
        nState ^= nState << 5;
        image.m_ab[nOffset++] = static_cast<BYTE>(nState);
    }
    for (DWORD nWord : TAIL_WORDS)
    {
        nOffset = PutWord(image, nOffset, nWord);
    }
    return image;
}

constexpr Image s_image = MakeImage();
} // namespace

const BYTE* Fpga55r4UdeImage()
{
    return s_image.m_ab;
}
