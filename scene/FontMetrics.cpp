/*
 * Finds font files, opens them through FreeType and measures character widths, keeping each width
 * once found. Faces are held in order of preference, regular at index 0 and bold at 1, and a
 * character is measured with the first face that has it. open() must come before the first
 * advance(), because a width of 0 found without faces is kept too.
 */
#include "scene/FontMetrics.h"

#include "scene/Log.h"
#include "scene/Resources.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>

namespace scene {

namespace {

constexpr const char* kFontFolders[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                                        "/usr/share/fonts/TTF", "/usr/local/share/fonts", "/system/fonts"};
constexpr const char* kMainNames[2] = {"DejaVuSans", "DejaVuSans-Bold"};
constexpr const char* kFallbacks[2][3] = {{"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                                           "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
                                           "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"},
                                          {"/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
                                           "/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf",
                                           "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"}};

bool isFile(const std::string& path) {
    std::error_code ec;
    // The error_code overload reports an unreadable path as no file instead of throwing.
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

// Gives at most one main font, then every fallback that exists. The order matters, as advance()
// asks the faces in this order.
std::vector<std::string> FontMetrics::fontPaths(const Resources& resources, bool bold) {
    const int weight = bold ? 1 : 0;
    std::vector<std::string> paths;
    // A font shipped with the assets wins (the phone and browser builds have no system DejaVu).
    std::string main = resources.find(std::string("fonts/") + kMainNames[weight], {".ttf"});
    for (const char* folder : kFontFolders) {
        if (!main.empty()) break;
        const std::string path = std::string(folder) + "/" + kMainNames[weight] + ".ttf";
        if (isFile(path)) main = path;
    }
    if (!main.empty()) paths.push_back(main);
    for (const char* f : kFallbacks[weight])
        if (isFile(f)) paths.emplace_back(f);
    return paths;
}

FontMetrics::~FontMetrics() {
    // Faces go before the library that owns them, since closing the library would free them as
    // well.
    for (auto& list : faces_)
        for (void* f : list) FT_Done_Face(static_cast<FT_Face>(f));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool FontMetrics::open(const Resources& resources) {
    // A second call opens nothing again and only reports whether a regular face was found.
    if (library_) return ready();
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        log("FreeType did not start; text is not measured");
        return false;
    }
    library_ = lib;
    for (int weight = 0; weight < 2; ++weight)
        for (const std::string& path : fontPaths(resources, weight == 1)) {
            FT_Face face = nullptr;
            // A file FreeType cannot open is skipped, and the next one moves up in the order.
            if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) continue;
            // The size must be set before the line height or any advance is read, as both are
            // scaled to it.
            FT_Set_Pixel_Sizes(face, 0, kPixelSize);
            faces_[weight].push_back(face);
        }
    // Without a regular face the line height stays at kPixelSize, even if a bold face was opened.
    if (faces_[0].empty()) return false;
    const FT_Face main = static_cast<FT_Face>(faces_[0].front());
    // FreeType gives these metrics in 64ths of a pixel: 3008 becomes 47.
    lineHeight_ = static_cast<float>(main->size->metrics.height) / 64.0f;
    return true;
}

float FontMetrics::advance(char32_t code, bool bold) {
    const auto key = std::make_pair(code, bold);
    if (auto it = advances_.find(key); it != advances_.end()) return it->second;
    float width = 0.0f;
    // Without a bold face, bold text is measured regular (and drawn so).
    const auto& list = faces_[bold && !faces_[1].empty() ? 1 : 0];
    if (!list.empty()) {
        // When no face has the character, the first face stays chosen and the width is that of its
        // missing-glyph shape.
        FT_Face face = static_cast<FT_Face>(list.front());
        for (void* f : list)
            if (FT_Get_Char_Index(static_cast<FT_Face>(f), code) != 0) {
                face = static_cast<FT_Face>(f);
                break;
            }
        // A glyph that fails to load leaves the width at 0, and that 0 is kept like any other
        // result.
        if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) == 0)
            width = static_cast<float>(face->glyph->advance.x) / 64.0f;
    }
    advances_.emplace(key, width);
    return width;
}

} // namespace scene
