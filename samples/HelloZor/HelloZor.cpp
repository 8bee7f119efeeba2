// HelloZor: connects to the driver, prints the device tree and the board's serial number.
// Exit code 0 when a board was found and its serial number read, 1 otherwise.
#include <cstdio>

#include <ZorBoardAttributes.h>
#include <ZorDeviceTypes.h>
#include <ZorHwDll.h>

namespace
{
constexpr int kMaxDepth = 4;

// Prints the devices below hParent, type by type; remembers the first PCMCIA board.
void PrintTree(ZOR_HANDLE hParent, int nDepth, ZOR_HANDLE* phBoard)
{
    int32_t typeIterator = 0;
    int32_t nType = 0;
    if (nDepth > kMaxDepth || ZorDrvIteratorBegin(&typeIterator) != 0)
    {
        return;
    }
    while (ZorDrvIsIteratorEnd(&typeIterator) && ZorDrvEnumDeviceType(hParent, &typeIterator, &nType) == 0)
    {
        int32_t deviceIterator = 0;
        ZOR_HANDLE hDevice = ZOR_HANDLE_NONE;
        (void)ZorDrvIteratorBegin(&deviceIterator);
        while (ZorDrvIsIteratorEnd(&deviceIterator) &&
               ZorDrvEnumDevice(hParent, nType, &deviceIterator, &hDevice) == 0)
        {
            std::printf("%*sdevice type %d\n", 2 * nDepth, "", static_cast<int>(nType));
            if (nType == ZOR_DEVICE_BRAK_PCMCIA && *phBoard == ZOR_HANDLE_NONE)
            {
                *phBoard = hDevice;
            }
            PrintTree(hDevice, nDepth + 1, phBoard);
        }
    }
}
} // namespace

int main()
{
    const ZOR_RESULT rcConnect = ZorDrvConnectLib();
    if (rcConnect != 0)
    {
        std::printf("HelloZor: no driver (0x%08x)\n", static_cast<unsigned>(rcConnect));
        return 1;
    }
    ZOR_HANDLE hBoard = ZOR_HANDLE_NONE;
    PrintTree(ZOR_HANDLE_DRIVER, 0, &hBoard);
    char szSerial[32] = {};
    const bool bRead =
        hBoard != ZOR_HANDLE_NONE &&
        ZorDrvGetAttributeValueSz(hBoard, ZOR_ATTR_BRD_SERIAL_NUMBER, szSerial, sizeof(szSerial)) == 0;
    if (bRead)
    {
        std::printf("board serial number %s\n", szSerial);
    }
    (void)ZorDrvReleaseLib();
    return bRead ? 0 : 1;
}
