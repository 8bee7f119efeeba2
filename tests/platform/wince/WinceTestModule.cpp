// Test module: one exported C function, loaded by name through LoadLibrary.
extern "C" __attribute__((visibility("default"))) int WinceTestModuleTwice(int nValue)
{
    return nValue * 2;
}
