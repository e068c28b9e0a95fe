/*
 * Reads the bound framebuffer back as RGBA bytes, flips the rows to top first and makes each pixel
 * opaque.
 */
#include "scene/gl/FrameCapture.h"

#include <GLES3/gl3.h>

#include <cstring>

namespace scene {

Image captureFramebuffer(int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<std::uint8_t> raw(rowBytes * static_cast<size_t>(height));
    // Rows are width * 4 bytes, so an alignment of 4 adds no padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL rows run from the bottom.
    image.rgba.resize(raw.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(image.rgba.data() + static_cast<size_t>(y) * rowBytes,
                    raw.data() + static_cast<size_t>(height - 1 - y) * rowBytes, rowBytes);
    // Byte 3 of each pixel is alpha.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

} // namespace scene
