// NanoVGGL: the GL and NanoVG headers in the order they need, for the backend's sources that call GL.
#pragma once

// GL prototypes first: nanovg_gl.h and nanovg_gl_utils.h use them and include nothing themselves.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "nanovg.h"
#include "nanovg_gl.h"
#include "nanovg_gl_utils.h"
