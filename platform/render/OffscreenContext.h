#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace wf {

/// An OpenGL context without any window or display (Mesa's surfaceless EGL), with a
/// colour and depth framebuffer of a fixed size to draw into: for tests, benchmarks and
/// tools that render on a server. Main thread only; the context stays current while the
/// object lives.
class OffscreenContext {
public:
    /// Desktop OpenGL 3.3 core, or OpenGL ES 3.0 (what the web build's WebGL 2 offers).
    enum class Api { Desktop, Es3 };

    /// nullptr (with `error` set) where no such context can be made.
    static std::unique_ptr<OffscreenContext> create(int width, int height, std::string* error = nullptr,
                                                    Api api = Api::Desktop);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    /// Makes the framebuffer the one drawn into (the renderer draws into the bound one).
    void bind();
    /// Waits for drawing to finish.
    void finish();
    /// RGBA8, rows from the top.
    [[nodiscard]] std::vector<std::uint8_t> readPixels();
    /// Writes readPixels() as a PNG; false when the file cannot be written.
    bool savePng(const std::filesystem::path& file);
    /// "OpenGL <version> on <renderer>".
    [[nodiscard]] std::string description() const;

private:
    OffscreenContext() = default;

    void* display_ = nullptr;
    void* context_ = nullptr;
    std::uint32_t fbo_ = 0;
    std::uint32_t color_ = 0;
    std::uint32_t depth_ = 0;
    int width_ = 0;
    int height_ = 0;
};

} // namespace wf
