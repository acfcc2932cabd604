#pragma once

// The renderer's GL loader header, for the web build: WebGL 2 is OpenGL ES 3.0, whose
// functions the toolchain links directly, so nothing needs loading.
#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() { return false; }
