// Linked into a program that must start without the simulated machine (unit tests of single
// stand-ins, and test harnesses that boot the machine themselves): the kernel stand-in finds
// this symbol at process start and does not load the machine library.
extern "C" __attribute__((visibility("default"))) const int ZorMachineOptOut = 1;
