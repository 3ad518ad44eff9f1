#pragma once
// Shader programs for the renderer and the UI layer. Private to the renderer; needs a current
// GL context.

#include <string>

namespace engine {

// Compiles and links a program from the bodies of a vertex and a fragment shader (GlShaders.h
// sources, which leave out the version line: it is chosen here for the context). Returns the
// program's GL name, or 0 with `error` saying what went wrong.
unsigned LinkProgram(const char* vertexBody, const char* fragmentBody, std::string& error);

}  // namespace engine
