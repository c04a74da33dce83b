// The stb image decoder and writer for this test program (the recording editor engine decodes bitmaps with it).
#include "support/StbImplementation.h"
