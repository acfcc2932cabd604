#pragma once

// Thin owners of OpenGL objects. Every call needs the renderer's context current; names are
// plain integers here so headers stay free of the GL loader. Not copyable; moving is not
// needed (the renderer holds them in place or behind unique_ptr).

#include "platform/render/MeshData.h"

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace wf {

class Log;

/// Which GLSL a context speaks: desktop OpenGL 3.3 core or OpenGL ES 3 / WebGL 2.
enum class GlslDialect { Desktop330, Es300 };

/// A shader body with the version line (and, for ES, default precisions) put in front: the one
/// place the two dialects differ. Bodies are written in the common subset of both.
[[nodiscard]] std::string glslSource(GlslDialect dialect, std::string_view body);

/// The dialect of the current context.
[[nodiscard]] GlslDialect currentGlslDialect();

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// Compiles and links; on failure logs "Renderer: shader <name> failed: <compiler log>"
    /// and returns false.
    bool build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody, Log& log);
    void use() const;
    [[nodiscard]] bool valid() const { return id_ != 0; }
    [[nodiscard]] const std::string& name() const { return name_; }
    /// Draws one point with the program into the bound framebuffer, so the driver finishes
    /// the program's code for drawing now rather than at its first real draw. Needs a
    /// vertex array bound.
    void warm() const;

    void set(const char* name, int v);
    void set(const char* name, float v);
    void set(const char* name, glm::vec2 v);
    void set(const char* name, glm::vec3 v);
    void set(const char* name, glm::vec4 v);
    void set(const char* name, const glm::mat3& m);
    void set(const char* name, const glm::mat4& m);

private:
    int location(const char* name);

    std::uint32_t id_ = 0;
    std::string name_;
    std::unordered_map<std::string, int> locations_;
};

/// A lit mesh on the graphics card: position, normal, uv and colour per vertex.
class GpuMesh {
public:
    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void upload(const MeshData& mesh);
    void draw() const;
    [[nodiscard]] std::size_t triangleCount() const { return static_cast<std::size_t>(indexCount_) / 3; }

private:
    std::uint32_t vao_ = 0;
    std::uint32_t vbo_ = 0;
    std::uint32_t ebo_ = 0;
    int indexCount_ = 0;
};

enum class TextureFormat { Red8, Rgba8 };

class Texture {
public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// Replaces the image; rows from the top. `repeat` wraps, `mipmaps` filters trilinearly.
    void create(int width, int height, TextureFormat format, const void* pixels, bool repeat, bool mipmaps);
    /// Replaces the box of `width` x `height` pixels at (x, y), rows from the top, with
    /// `pixels` (no mipmaps).
    void updateBox(int x, int y, int width, int height, const void* pixels);
    void bind(int unit) const;
    [[nodiscard]] std::uint32_t id() const { return id_; }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

private:
    std::uint32_t id_ = 0;
    int width_ = 0;
    int height_ = 0;
    TextureFormat format_ = TextureFormat::Rgba8;
};

/// An offscreen picture: an RGBA colour texture, with a depth buffer when asked.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    /// (Re)creates at this size when it differs; false if the framebuffer is incomplete.
    bool ensure(int width, int height, bool depth);
    void bind() const;
    void bindColor(int unit) const;
    /// Reads of the colour picture wrap around instead of stopping at the edges.
    void repeat();
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] std::uint32_t framebuffer() const { return fbo_; }
    [[nodiscard]] std::uint32_t colorTexture() const { return color_; }

private:
    void release();

    std::uint32_t fbo_ = 0;
    std::uint32_t color_ = 0;
    std::uint32_t depth_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool hasDepth_ = false;
};

/// Draws into the colour pictures of two targets at once: a fragment shader's outputs 0 and 1
/// (no depth). The targets keep their own framebuffers for drawing into one alone.
class TargetPair {
public:
    TargetPair() = default;
    ~TargetPair();
    TargetPair(const TargetPair&) = delete;
    TargetPair& operator=(const TargetPair&) = delete;

    /// Binds with `first` and `second` attached; both must be the same size. False if the
    /// driver cannot draw into the pair (nothing is bound then).
    bool bind(const RenderTarget& first, const RenderTarget& second);

private:
    std::uint32_t fbo_ = 0;
};

/// A streamed vertex buffer for sprites and interface quads: interleaved floats, indexed as
/// quads (four vertices, two triangles each). Attributes are given as float counts.
class QuadStream {
public:
    QuadStream() = default;
    ~QuadStream();
    QuadStream(const QuadStream&) = delete;
    QuadStream& operator=(const QuadStream&) = delete;

    /// `layout` lists each attribute's float count (locations 0, 1, ...); up to 8.
    void create(std::initializer_list<int> layout);
    /// Draws `quadCount` quads from `vertices` (4 * floatsPerVertex floats per quad).
    void draw(const float* vertices, std::size_t quadCount);
    [[nodiscard]] int floatsPerVertex() const { return stride_; }

private:
    void ensureIndices(std::size_t quads);

    std::uint32_t vao_ = 0;
    std::uint32_t vbo_ = 0;
    std::uint32_t ebo_ = 0;
    int stride_ = 0;
    std::size_t indexQuads_ = 0;
    std::size_t vboBytes_ = 0;
};

} // namespace wf
