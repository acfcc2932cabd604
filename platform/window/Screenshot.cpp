/*
 * Copies the drawn frame out of GL into memory and saves pictures as PNG. All the functions share
 * one layout: three bytes per pixel, rows packed without padding. GL delivers the bottom row
 * first, so the reader flips its result before returning it and the writer can take rows from the
 * top.
 */
#include "platform/window/Screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <system_error>

namespace wf {

// A size of zero or less gives an empty image, which writePng() refuses.
RgbImage readWindowPixels(int width, int height)
{
    RgbImage image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);

    GLint readFramebuffer = 0, packAlignment = 4;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // With an alignment of 4, a row 5 pixels wide (15 bytes) would be padded to 16, skewing the
    // picture and running past the buffer. The earlier value is put back afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, image.pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    flipRows(image);
    return image;
}

void flipRows(RgbImage& image)
{
    const auto row = static_cast<std::size_t>(image.width) * 3;
    // A buffer shorter than its stated size is left alone, since swapping would run past its end.
    if (image.height < 2 || image.pixels.size() < row * static_cast<std::size_t>(image.height)) return;
    // The two indices meet in the middle: with 5 rows, 0 swaps with 4 and 1 with 3, while row 2
    // stays.
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
        auto a = image.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(top));
        auto b = image.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(bottom));
        std::swap_ranges(a, a + static_cast<std::ptrdiff_t>(row), b);
    }
}

bool writePng(const RgbImage& image, const std::filesystem::path& file, std::string& why)
{
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3) {
        why = "the picture is empty";
        return false;
    }
    std::error_code ec;
    // The error code is not examined: if the folder cannot be made, the write below fails and
    // reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 3, image.pixels.data(), image.width * 3)) {
        why = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace wf
