#pragma once
// The picture in the bound framebuffer, as an opaque image with the top row first.
#include "scene/gl/PngFile.h"

namespace scene {

Image captureFramebuffer(int width, int height);

} // namespace scene
