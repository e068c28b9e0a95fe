// The keys line under the rules is one line in every shipped language: laid out with the game's own font
// and the label's size and wrap width from the main menu's scene file, as the rules screen draws it.
#include "scene/Resources.h"
#include "scene/gl/GlyphAtlas.h"
#include "scene/gl/TextLayout.h"
#include "text/LanguageFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The label component of the object named `name` anywhere in the scene file.
const nlohmann::json* labelOf(const nlohmann::json& objects, const std::string& name) {
    for (const auto& o : objects) {
        if (o.value("name", "") == name)
            for (const auto& c : o["components"])
                if (c.value("type", "") == "TextLabel") return &c;
        if (o.contains("children"))
            if (const auto* found = labelOf(o["children"], name)) return found;
    }
    return nullptr;
}

} // namespace

TEST(RulesKeysLine, IsOneLineInEveryLanguage) {
    const fs::path root = scene::Resources::defaultRoot();
    scene::Resources resources(root.string());
    scene::GlyphAtlas atlas;
    ASSERT_TRUE(atlas.open(resources));
    const nlohmann::json menu = nlohmann::json::parse(readAll(root / "scenes" / "mainmenu.json"));
    const nlohmann::json* label = labelOf(menu["objects"], "helpKeysText");
    ASSERT_NE(label, nullptr);
    const float size = label->at("characterSize").get<float>();
    const float wrap = label->at("wrapWidth").get<float>();
    const float scale = size / atlas.lineHeight();
    int languages = 0;
    for (const auto& file : fs::directory_iterator(root / "Localization")) {
        SCOPED_TRACE(file.path().filename().string());
        const auto parsed = text::LanguageFile::read(readAll(file.path()));
        ASSERT_TRUE(parsed.ok());
        const auto entry = parsed->find("rulesKeys");
        ASSERT_NE(entry, parsed->end());
        const auto lines =
            scene::TextLayout::breakLines(scene::TextLayout::decode(entry->second), wrap / scale,
                                          [&](char32_t c) { return atlas.glyph(c, false).advance; });
        EXPECT_EQ(lines.size(), 1u) << entry->second;
        ++languages;
    }
    EXPECT_EQ(languages, 10);
}
