// Builds the host's run loop into this test program until the host library that owns it exists.
#include "tools/host/LinuxRunLoop.cpp"
