/*
 * Renders without a window: create() opens a surfaceless EGL display, makes an OpenGL or OpenGL ES
 * context current, and attaches a colour and a depth renderbuffer to a framebuffer of fixed size.
 * Drawing goes into that framebuffer, and readPixels() or savePng() brings the image back to
 * memory or disk. The methods issue GL calls without making the context current themselves, so
 * they rely on it still being current on the calling thread. The destructor undoes the set-up in
 * reverse and lets leak reports resume.
 */
#include "platform/render/OffscreenContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

// The PNG writer is compiled here for this file only, so another user of it elsewhere in the
// engine cannot clash with it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Mesa keeps some of its driver state (made at start-up and lazily on first use, mipmaps for
// one) for the life of the process; sanitizer builds would report it as a leak of ours. While
// an offscreen context lives, leak reports are off: the renderer's own memory is owned by
// RAII types and checked by the tests that need no context.
void pauseLeakReports()
{
#if defined(__SANITIZE_ADDRESS__)
    // Disabling nests, so each pause needs exactly one matching resume: from `fail` when create()
    // stops early, otherwise from the destructor.
    __lsan_disable();
#endif
}

void resumeLeakReports()
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
}

} // namespace

namespace wf {

std::unique_ptr<OffscreenContext> OffscreenContext::create(int width, int height, std::string* error, Api api)
{
    if (width < 1 || height < 1) {
        if (error) *error = "the framebuffer needs a positive size";
        return nullptr;
    }
    // Comes after the size check, whose plain return has no pause to undo.
    pauseLeakReports();
    // Serves the failures before `out` exists. It undoes only the leak pause, so a caller that has
    // already initialised the display or made a context must release those first.
    auto fail = [&](const char* why) -> std::unique_ptr<OffscreenContext> {
        resumeLeakReports();
        if (error) *error = why;
        return nullptr;
    };
    // Asking with EGL_NO_DISPLAY queries the client extensions, which is possible before there is
    // a display.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        return fail("EGL has no surfaceless platform here");
    }
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) return fail("no surfaceless EGL display");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) return fail("EGL would not start");
    const bool desktop = api == Api::Desktop;
    // eglCreateContext makes a context for whichever API is bound at that moment, so this has to
    // come first.
    if (!eglBindAPI(desktop ? EGL_OPENGL_API : EGL_OPENGL_ES_API)) {
        eglTerminate(display);
        return fail(desktop ? "EGL offers no desktop OpenGL" : "EGL offers no OpenGL ES");
    }
    const EGLint desktopAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    const EGLint esAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    // No config is needed because there is no EGL surface to match; the pixel formats come from
    // the renderbuffers below.
    EGLContext context =
        eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, desktop ? desktopAttributes : esAttributes);
    if (context == EGL_NO_CONTEXT) {
        eglTerminate(display);
        return fail(desktop ? "no OpenGL 3.3 core context" : "no OpenGL ES 3.0 context");
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        eglDestroyContext(display, context);
        eglTerminate(display);
        return fail("the context would not become current");
    }
    // From here on `out` owns the display and context, so a plain return lets its destructor
    // release them. Going through `fail` as well would resume leak reports twice.
    std::unique_ptr<OffscreenContext> out(new OffscreenContext());
    out->display_ = display;
    out->context_ = context;
    out->width_ = width;
    out->height_ = height;

    glGenFramebuffers(1, &out->fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, out->fbo_);
    glGenRenderbuffers(1, &out->color_);
    glBindRenderbuffer(GL_RENDERBUFFER, out->color_);
    // Four bytes per pixel, the layout readPixels() and savePng() count on.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, out->color_);
    glGenRenderbuffers(1, &out->depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, out->depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, out->depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // The context is released (and leak reports resumed) with `out`.
        if (error) *error = "the framebuffer is incomplete";
        return nullptr;
    }
    glViewport(0, 0, width, height);
    return out;
}

OffscreenContext::~OffscreenContext()
{
    // Without a display there is no context to release and no leak pause to end.
    if (!display_) return;
    // The GL objects go first, while their context is still current; after eglMakeCurrent below,
    // GL calls would have no context to act on.
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(static_cast<EGLDisplay>(display_), static_cast<EGLContext>(context_));
    eglTerminate(static_cast<EGLDisplay>(display_));
    resumeLeakReports();
}

// Sets the viewport along with the framebuffer, since a pass into a target of another size may
// have changed it. The context itself is not made current here.
void OffscreenContext::bind()
{
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

// Blocks until the GPU has completed all commands issued so far.
void OffscreenContext::finish() { glFinish(); }

std::vector<std::uint8_t> OffscreenContext::readPixels()
{
    // Widened before multiplying, so a large image does not overflow int.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    // Binds the read target only, leaving the framebuffer being drawn to as it was.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL reads from the bottom row up.
    std::vector<std::uint8_t> flipped(rows.size());
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        // Swaps the row order so the top row comes first. With height 3, output row 0 copies row
        // 2, row 1 stays in place and row 2 copies row 0.
        std::copy_n(&rows[static_cast<std::size_t>(height_ - 1 - y) * stride], stride, &flipped[static_cast<std::size_t>(y) * stride]);
    }
    return flipped;
}

// The PNG writer expects the top row first, which readPixels() already delivers. Returns false
// when the writer reports failure, such as a path that cannot be opened.
bool OffscreenContext::savePng(const std::filesystem::path& file)
{
    const std::vector<std::uint8_t> pixels = readPixels();
    return stbi_write_png(file.string().c_str(), width_, height_, 4, pixels.data(), width_ * 4) != 0;
}

std::string OffscreenContext::description() const
{
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString returns null on an error, and building a std::string from null is undefined,
    // hence the "?".
    return std::string("OpenGL ") + (version ? version : "?") + " on " + (renderer ? renderer : "?");
}

} // namespace wf
