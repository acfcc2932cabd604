/*
 * Wraps OpenGL names in owners that create them on demand and delete them in their destructors,
 * where a name of 0 means nothing is held. Shader bodies pass through glslSource() and compile()
 * into build(), which leaves a linked program whose uniforms are then set by name. Meshes and
 * quads record their attribute layout in a vertex array once, so a draw needs little more than
 * binding it. Render targets supply the colour textures that TargetPair attaches together. Much of
 * the code works through the context's current bindings and often leaves them changed, so the
 * order of calls matters.
 */
#include "platform/render/GlResources.h"

#include "platform/core/Log.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <array>
#include <cstddef>
#include <vector>

namespace wf {

std::string glslSource(GlslDialect dialect, std::string_view body)
{
    std::string out = dialect == GlslDialect::Desktop330
                          ? "#version 330 core\n"
                          : "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2D;\n";
    out += body;
    return out;
}

GlslDialect currentGlslDialect() { return epoxy_is_desktop_gl() ? GlslDialect::Desktop330 : GlslDialect::Es300; }

namespace {

std::string infoLog(GLuint object, bool program)
{
    GLint length = 0;
    if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the terminating null, and is 0 when there is no log. At least one byte is
    // reserved, and the loop below strips the null and trailing newlines, so an empty log gives an
    // empty string.
    std::string text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    if (program) glGetProgramInfoLog(object, length, nullptr, text.data());
    else glGetShaderInfoLog(object, length, nullptr, text.data());
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n')) text.pop_back();
    return text;
}

// Returns the shader's name, or 0 with `error` filled in. A failed shader is deleted here, after
// its log has been read, so the caller has nothing to release.
GLuint compile(GLenum stage, const std::string& source, std::string& error)
{
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = (stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + infoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

ShaderProgram::~ShaderProgram()
{
    if (id_) glDeleteProgram(id_);
}

// Builds the new program completely before touching the members, so a failed rebuild leaves the
// earlier program, its name and its cached locations in use.
bool ShaderProgram::build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody, Log& log)
{
    const GlslDialect dialect = currentGlslDialect();
    std::string error;
    const GLuint vs = compile(GL_VERTEX_SHADER, glslSource(dialect, vertexBody), error);
    // The fragment stage is skipped when the vertex stage failed, so `error` keeps the message of
    // the first failure.
    const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, glslSource(dialect, fragmentBody), error) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        log.writef("Renderer: shader {} failed: {}", name, error);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Once attached, the shaders are only marked for deletion here; GL frees them together with
    // the program. This covers the link failure path below as well.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        log.writef("Renderer: shader {} failed: link: {}", name, infoLog(program, true));
        glDeleteProgram(program);
        return false;
    }
    if (id_) glDeleteProgram(id_);
    id_ = program;
    name_ = name;
    // Locations belong to one linked program; those cached from the previous one could point at
    // different uniforms.
    locations_.clear();
    return true;
}

void ShaderProgram::use() const { glUseProgram(id_); }

void ShaderProgram::warm() const
{
    if (!id_) return;
    glUseProgram(id_);
    // The point's attributes come from whichever vertex array is bound, and the program stays
    // current afterwards.
    glDrawArrays(GL_POINTS, 0, 1);
}

// Asks the driver once per name and remembers the answer. A name the program lacks, or one the
// linker dropped as unused, is cached as -1, which the glUniform calls silently ignore.
int ShaderProgram::location(const char* name)
{
    auto it = locations_.find(name);
    if (it == locations_.end()) it = locations_.emplace(name, glGetUniformLocation(id_, name)).first;
    return it->second;
}

// All the setters write to the program in use, not to this object's own, so use() must come first;
// otherwise the location is applied to another program.
void ShaderProgram::set(const char* name, int v) { glUniform1i(location(name), v); }
void ShaderProgram::set(const char* name, float v) { glUniform1f(location(name), v); }
void ShaderProgram::set(const char* name, glm::vec2 v) { glUniform2fv(location(name), 1, glm::value_ptr(v)); }
void ShaderProgram::set(const char* name, glm::vec3 v) { glUniform3fv(location(name), 1, glm::value_ptr(v)); }
void ShaderProgram::set(const char* name, glm::vec4 v) { glUniform4fv(location(name), 1, glm::value_ptr(v)); }
void ShaderProgram::set(const char* name, const glm::mat3& m)
{
    // GL_FALSE means no transposing: glm already stores matrices column by column, as GL expects.
    glUniformMatrix3fv(location(name), 1, GL_FALSE, glm::value_ptr(m));
}
void ShaderProgram::set(const char* name, const glm::mat4& m)
{
    glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(m));
}

GpuMesh::~GpuMesh()
{
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Can be called again: the same three names are kept and their contents replaced, so only the
// first call generates objects.
void GpuMesh::upload(const MeshData& mesh)
{
    if (!vao_) {
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ebo_);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    // The vertex array records the index buffer binding, so this must happen while vao_ is bound;
    // draw() relies on it and binds only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    // Locations 0 to 3 are fixed as position, normal, uv and colour, and vertex shaders drawing
    // these meshes must declare the same ones. Each pointer call also captures the vertex buffer
    // bound above.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glBindVertexArray(0);
    indexCount_ = static_cast<int>(mesh.indices.size());
}

void GpuMesh::draw() const
{
    // Covers a mesh never uploaded and one uploaded with no indices. Otherwise the vertex array is
    // left bound after the draw.
    if (!vao_ || indexCount_ == 0) return;
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
}

Texture::~Texture()
{
    if (id_) glDeleteTextures(1, &id_);
}

// Keeps the texture's name when called again, so id() stays the same across a change of size or
// format. The texture is left bound on the active unit.
void Texture::create(int width, int height, TextureFormat format, const void* pixels, bool repeat, bool mipmaps)
{
    if (!id_) glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    // Rows are read as tightly packed. With GL's default alignment of 4, a Red8 image 5 pixels
    // wide would be read as 8 bytes per row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (format == TextureFormat::Red8) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The minifying filter must match the levels that exist: GL's default one expects mipmaps, and
    // a texture without them would be incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    width_ = width;
    height_ = height;
    format_ = format;
}

void Texture::updateBox(int x, int y, int width, int height, const void* pixels)
{
    // An empty box or a texture not yet created is ignored. The box must lie within the image,
    // since GL rejects an update reaching past its edges.
    if (!id_ || width <= 0 || height <= 0) return;
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The pixels must be in the format given to create(): one byte per pixel for Red8, four for
    // Rgba8.
    const GLenum format = format_ == TextureFormat::Red8 ? GL_RED : GL_RGBA;
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, format, GL_UNSIGNED_BYTE, pixels);
}

void Texture::bind(int unit) const
{
    // The chosen unit stays active, so a later create() or updateBox() replaces the texture bound
    // to that unit.
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, id_);
}

RenderTarget::~RenderTarget() { release(); }

void RenderTarget::release()
{
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (color_) glDeleteTextures(1, &color_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    // Zeroing the names lets ensure() start afresh and keeps the destructor from deleting them
    // twice.
    depth_ = color_ = fbo_ = 0;
    width_ = height_ = 0;
}

bool RenderTarget::ensure(int width, int height, bool depth)
{
    // Sizes are raised to at least 1, so a minimised window of 0 x 0 gives a 1 x 1 target rather
    // than an incomplete framebuffer.
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    // An unchanged target returns here without being bound, while a remade one is left bound with
    // its viewport unset. Callers should therefore call bind() before drawing in either case.
    if (fbo_ && width == width_ && height == height_ && depth == hasDepth_) return true;
    release();
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Remaking the target returns it to clamping, so a target that should wrap needs repeat()
    // again after a change of size or depth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    if (depth) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    width_ = width;
    height_ = height;
    hasDepth_ = depth;
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void RenderTarget::bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // The viewport is context state, not part of the framebuffer, so it has to follow each switch
    // between targets of different sizes.
    glViewport(0, 0, width_, height_);
}

void RenderTarget::bindColor(int unit) const
{
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, color_);
}

void RenderTarget::repeat()
{
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

TargetPair::~TargetPair()
{
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
}

bool TargetPair::bind(const RenderTarget& first, const RenderTarget& second)
{
    // A mismatch returns before any GL call, leaving the previous framebuffer bound; the
    // incomplete case below binds framebuffer 0 instead.
    if (first.width() != second.width() || first.height() != second.height()) return false;
    if (!fbo_) glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // Attached on every bind: a target remade at a new size may get its old texture's name
    // back, and an unbound framebuffer would keep the deleted picture.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, first.colorTexture(), 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, second.colorTexture(), 0);
    const std::array<GLenum, 2> buffers{GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    // A new framebuffer draws into attachment 0 alone; without this list the shader's output 1
    // would be discarded.
    glDrawBuffers(2, buffers.data());
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    glViewport(0, 0, first.width(), first.height());
    return true;
}

QuadStream::~QuadStream()
{
    if (ebo_) glDeleteBuffers(1, &ebo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// Call once, before draw(), which does nothing until the vertex array exists. For a layout of {2,
// 2, 4} the stride is 8 floats and the attributes start at bytes 0, 8 and 16.
void QuadStream::create(std::initializer_list<int> layout)
{
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    stride_ = 0;
    for (int n : layout) stride_ += n;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    GLuint location = 0;
    std::size_t offset = 0;
    for (int n : layout) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, n, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride_ * sizeof(float)),
                              reinterpret_cast<void*>(offset * sizeof(float)));
        offset += static_cast<std::size_t>(n);
        ++location;
    }
    // Bound before the vertex array is released, so that the array remembers this index buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBindVertexArray(0);
}

// Expects vao_ to be bound, as draw() does, because the index buffer binding goes into the current
// vertex array. Indices depend only on the number of quads, so they are rebuilt only on growth.
void QuadStream::ensureIndices(std::size_t quads)
{
    if (quads <= indexQuads_) return;
    // Capacity doubles from 256, so 300 quads give 512, or 3072 indices.
    std::size_t capacity = indexQuads_ ? indexQuads_ : 256;
    while (capacity < quads) capacity *= 2;
    std::vector<std::uint32_t> indices;
    indices.reserve(capacity * 6);
    for (std::uint32_t q = 0; q < capacity; ++q) {
        const std::uint32_t v = q * 4;
        // Both triangles share the corner v and the diagonal to v + 2, so vertices must go around
        // the quad's edge. Quad 1 gets 4, 5, 6 and 4, 6, 7.
        indices.insert(indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    indexQuads_ = capacity;
}

void QuadStream::draw(const float* vertices, std::size_t quadCount)
{
    if (!vao_ || quadCount == 0) return;
    glBindVertexArray(vao_);
    ensureIndices(quadCount);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::size_t bytes = quadCount * 4 * static_cast<std::size_t>(stride_) * sizeof(float);
    if (bytes > vboBytes_) {
        // Twice the need is reserved so slowly growing batches seldom reallocate: 100 quads of 8
        // floats take 12800 bytes and reserve 25600. The buffer keeps its name, so the attribute
        // pointers set in create() stay valid.
        vboBytes_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quadCount * 6), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

} // namespace wf
