# NanoVG with its OpenGL 3 renderer and framebuffer helpers, built from Debian's DPF copy as the static target nanovg.
#
# The five NanoVG files are copied into the build tree so that nanovg.c includes Debian's stb (/usr/include/stb)
# rather than the older copies that lie beside it. DPF's nanovg.c is only valid C++, so it is compiled as such.
# Code that calls the GL3 API gets NANOVG_GL3=1 (without it nanovg_gl.h declares no GL3 functions) and must
# include the GL prototypes (GL_GLEXT_PROTOTYPES, GL/glcorearb.h) before nanovg_gl.h.
set(NANOVG_SOURCE_DIR /usr/share/dpf/dgl/src/nanovg CACHE PATH "NanoVG folder (Debian dpf-source)")
if(NOT EXISTS ${NANOVG_SOURCE_DIR}/nanovg_gl_utils.h)
  message(FATAL_ERROR "NanoVG not found in ${NANOVG_SOURCE_DIR}: run scripts/setup")
endif()
find_package(OpenGL REQUIRED COMPONENTS OpenGL)

set(_nanovg ${CMAKE_BINARY_DIR}/nanovg-src)
foreach(file nanovg.c nanovg.h nanovg_gl.h nanovg_gl_utils.h fontstash.h)
  configure_file(${NANOVG_SOURCE_DIR}/${file} ${_nanovg}/${file} COPYONLY)
endforeach()
# The one unit that holds the GL3 renderer and the framebuffer helpers.
file(CONFIGURE OUTPUT ${_nanovg}/nanovg_gl3.cpp CONTENT [[
// NanoVG's OpenGL 3 renderer and framebuffer helpers, compiled once.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include "nanovg.h"
#define NANOVG_GL3_IMPLEMENTATION
#include "nanovg_gl.h"
#include "nanovg_gl_utils.h"
]])

add_library(nanovg STATIC ${_nanovg}/nanovg.c ${_nanovg}/nanovg_gl3.cpp)
# Its stb_image copy stays private to it (DPF renames only some of the functions), so that a program that links
# the plug-in's libraries can still have a decoder of its own.
set_source_files_properties(${_nanovg}/nanovg.c PROPERTIES LANGUAGE CXX COMPILE_DEFINITIONS STB_IMAGE_STATIC)
target_include_directories(nanovg SYSTEM PUBLIC ${_nanovg})
target_include_directories(nanovg SYSTEM PRIVATE /usr/include/stb)
target_compile_definitions(nanovg PUBLIC NANOVG_GL3=1)
target_compile_options(nanovg PRIVATE -w)
# nanovg.o defines stb_truetype and stb_image symbols: they stay inside whatever links it.
set_target_properties(nanovg PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_link_libraries(nanovg PUBLIC OpenGL::OpenGL)
