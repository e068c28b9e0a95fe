#pragma once
// Brightness probes for tests that compare rendered frames.
#include "scene/Math.h"
#include "scene/gl/PngFile.h"

#include <cstddef>

namespace picture_test {

// Mean grey of a square of pixels around a screen point (y up from the bottom).
inline double greyAt(const scene::Image& image, scene::Vec2 screen, int half = 4) {
    const int cx = static_cast<int>(screen.x);
    const int cy = image.height - 1 - static_cast<int>(screen.y);
    double sum = 0.0;
    int n = 0;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
            const auto* px = &image.rgba[static_cast<std::size_t>((y * image.width + x) * 4)];
            sum += (px[0] + px[1] + px[2]) / (3.0 * 255.0);
            ++n;
        }
    return n ? sum / n : 0.0;
}

} // namespace picture_test
