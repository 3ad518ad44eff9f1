/*
 * Builds a GL program from two shader bodies. LinkProgram compiles the vertex stage, then the
 * fragment stage, each behind a version header picked from the current context, and links them. A
 * failing step fills `error`, deletes the GL objects made so far and returns 0.
 */
#include "platform/render/GlProgram.h"

// Must come before the GL header, which declares its function prototypes only when this is
// defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <array>
#include <string_view>

namespace engine {

namespace {

// The first lines of every shader, for the context we were given.
const char* ShaderHeader() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const bool es = version != nullptr && std::string_view(version).starts_with("OpenGL ES");
    return es ? "#version 300 es\nprecision mediump float;\n" : "#version 330 core\n";
}

GLuint Compile(GLenum kind, const char* body, std::string& error) {
    const GLuint shader = glCreateShader(kind);
    // The header goes first because GLSL wants the version line ahead of other code; a null length
    // array marks both strings as zero-terminated.
    const std::array<const char*, 2> sources{ShaderHeader(), body};
    glShaderSource(shader, 2, sources.data(), nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        std::array<char, 1024> log{};
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("shader did not compile: ") + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

unsigned LinkProgram(const char* vertexBody, const char* fragmentBody, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, error);
    if (vs == 0) return 0;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, error);
    if (fs == 0) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here, and goes when the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        std::array<char, 1024> log{};
        glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("shader program did not link: ") + log.data();
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace engine
