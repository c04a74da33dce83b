// The stb image decoder and writer for this test program.
#include "support/StbImplementation.h"
