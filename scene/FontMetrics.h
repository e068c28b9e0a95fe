#pragma once
// The widths of the label font's characters, as the renderer lays text out: the same faces (DejaVu
// Sans, regular and bold, then the fallbacks for other scripts), at the atlas's pixel size. The engine
// measures with it so that a label's fitted size and bounds are the same on every platform, the
// headless one included; it needs FreeType, not a GPU.
#include "scene/Math.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace scene {

class Resources;

class FontMetrics {
public:
    // The pixel size glyphs are measured and rendered at.
    static constexpr int kPixelSize = 40;

    FontMetrics() = default;
    ~FontMetrics();
    FontMetrics(const FontMetrics&) = delete;
    FontMetrics& operator=(const FontMetrics&) = delete;

    // The font files to try, best first: a font shipped with the assets, the system's DejaVu, then the
    // fallbacks. `bold` picks the bold weight.
    static std::vector<std::string> fontPaths(const Resources& resources, bool bold);

    // Opens the faces; false when no font was found (every width is then 0).
    bool open(const Resources& resources);
    bool ready() const { return !faces_[0].empty(); }

    // Pixels at kPixelSize; the first face that has the character answers.
    float advance(char32_t code, bool bold);
    float lineHeight() const { return lineHeight_; }

private:
    void* library_ = nullptr;
    std::vector<void*> faces_[2]; // FT_Face, regular and bold
    std::map<std::pair<char32_t, bool>, float> advances_;
    float lineHeight_ = kPixelSize;
};

} // namespace scene
