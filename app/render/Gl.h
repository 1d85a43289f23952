#pragma once

// The OpenGL API the renderer draws with: desktop GL 3.3 core through epoxy, or WebGL 2 (OpenGL ES
// 3.0) in the browser, where the functions come straight from the page.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
