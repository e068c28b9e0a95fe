#include "app/common/LevelBot.h"

#include "board/BoardGeometry.h"
#include "board/FreedomRules.h"
#include "board/LayoutFile.h"
#include "board/currentLevel.h"
#include "play/showPair.h"
#include "scene/Api.h"
#include "session/GameSession.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

namespace app {

namespace {

constexpr int kSafeBonus = 100000;
constexpr int kFreedWeight = 100;
constexpr int kSameSideBonus = 1;
// A turn takes 0.6 s and a shuffle 0.1 s; far more than either means the scene is stuck.
constexpr int kSettleFrames = 600;

std::optional<int> numberOf(const levels::MahjongLevels::List& entries, const std::string& file) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].fileName == file) return static_cast<int>(i);
    return std::nullopt;
}

std::string labelText(const scene::Engine& engine, const char* name) {
    scene::GameObject* o = engine.tree().find(name);
    auto* label = o ? o->getComponent<scene::TextLabel>() : nullptr;
    return label ? label->text() : std::string();
}

} // namespace

bool selectLevel(game::GameSession& session, const std::string& fileName, bool singleSided, std::string& error) {
    session.choices = {};
    session.catalogue.reset();
    auto catalogue = std::make_shared<levels::MahjongLevels>();
    if (!catalogue->initializeLevels(session.resourceText())) {
        error = "the level catalogue could not be read";
        return false;
    }
    session.catalogue = catalogue;
    session.choices.mode = singleSided ? GameSettings::Mode::SingleSided : GameSettings::Mode::DoubleSided;
    const auto n = numberOf(*catalogue->listOf(session.choices.mode), fileName);
    if (!n) {
        error = std::string("no ") + (singleSided ? "single" : "double") + "-sided level with the file name '" +
                fileName + "'";
        return false;
    }
    session.choices.chosen() = {*n, fileName};
    return true;
}

std::string BotResult::json() const {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer,
                  "{\"result\": \"%s\", \"pairs\": %d, \"hints\": %d, \"shuffles\": %d, \"turns\": %d, \"undos\": %d, "
                  "\"frames\": %llu, \"seconds\": %.3f}",
                  result.c_str(), pairs, hints, shuffles, turns, undos, frames, seconds);
    return buffer;
}

struct LevelBot::Tile {
    scene::GameObject* object = nullptr;
    currentLevel::NameParts at{};
    bool front = false;
    bool back = false;
};

LevelBot::LevelBot(scene::Engine& engine, const game::GameSession& session, BotOptions options)
    : engine_(engine), driver_(engine), session_(session), options_(options) {}

// --- inputs, each written to the script as it is made ------------------------------------------------

void LevelBot::frames(int count) {
    pendingFrames_ += count;
    driver_.frames(count);
}

namespace {
void flush(std::string& script, int& pending) {
    if (pending > 0) script += "frames " + std::to_string(pending) + "\n";
    pending = 0;
}
} // namespace

void LevelBot::tapAt(scene::Vec2 point) {
    flush(out_.script, pendingFrames_);
    char line[96];
    std::snprintf(line, sizeof line, "tap-at %.9g %.9g\n", static_cast<double>(point.x), static_cast<double>(point.y));
    out_.script += line;
    driver_.tapAt(point);
}

void LevelBot::swipe(const std::string& direction) {
    flush(out_.script, pendingFrames_);
    out_.script += "swipe " + direction + "\n";
    driver_.swipe(direction, driver_.screenCenter());
}

void LevelBot::tap(const std::string& objectName) {
    flush(out_.script, pendingFrames_);
    out_.script += "tap " + objectName + "\n";
    driver_.tap(objectName);
}

// --- reading the scene ------------------------------------------------------------------------------------

bool LevelBot::decided() const { return engine_.tree().find("winMessage") || engine_.tree().find("looseMessage"); }

// Waits for the turn and the shuffle lock to pass; false when they never do.
bool LevelBot::settle() {
    for (int i = 0; i < kSettleFrames; ++i) {
        scene::GameObject* container = engine_.tree().find("LevelContainer");
        const bool turning = container && engine_.loop().anyAnimationPlaying(*container);
        const bool locked = engine_.tree().find("transparentLock") != nullptr;
        if (!turning && (!locked || decided())) return true;
        frames(1);
    }
    return false;
}

bool LevelBot::onBack() const {
    scene::GameObject* pyramid = engine_.tree().find("pyramid");
    if (!pyramid) return false;
    return (pyramid->transform().rotation() * scene::Vec3(0.0f, 1.0f, 0.0f)).y < 0.0f;
}

std::vector<LevelBot::Tile> LevelBot::liveTiles() const {
    std::vector<Tile> tiles;
    for (scene::GameObject* o : engine_.tree().findAllWithTag("block")) {
        auto* collider = o->getComponent<scene::Collider>();
        if (o->dying() || !collider || !collider->enabled()) continue; // removed, shrinking
        if (auto at = currentLevel::parseTileName(o->name())) tiles.push_back({o, *at, false, false});
    }
    return tiles;
}

// --- acting -------------------------------------------------------------------------------------------------

// Taps the middle of the tile's visible face, or another point of it when a neighbour hides the middle.
bool LevelBot::tapTile(const Tile& tile) {
    const scene::Camera* camera = engine_.world().mainCamera();
    if (!camera) return false;
    const float s = tile.object->transform().lossyScale().y;
    const scene::Vec3 top = tile.object->transform().position() + scene::Vec3(0.0f, BoardGeometry::kYSize * 0.5f * s, 0.0f);
    // The middle first, then a grid over the face out to near its edges.
    std::vector<scene::Vec3> offsets{{0, 0, 0}};
    for (float fx : {-0.42f, -0.21f, 0.0f, 0.21f, 0.42f})
        for (float fz : {-0.42f, -0.21f, 0.0f, 0.21f, 0.42f})
            offsets.push_back({fx * BoardGeometry::kXSize * s, 0.0f, fz * BoardGeometry::kZSize * s});
    for (const scene::Vec3& o : offsets) {
        const scene::Vec3 p = camera->worldToScreenPoint(top + o);
        if (p.z <= 0.0f) continue;
        const scene::Vec2 point(p.x, p.y);
        if (engine_.world().pick(*camera, point) != tile.object) continue;
        tapAt(point);
        return true;
    }
    return false;
}

bool LevelBot::turnTo(bool back) {
    if (!settle()) return false;
    if (onBack() == back) return true;
    swipe(out_.turns % 2 == 0 ? "left" : "right");
    ++out_.turns;
    return settle() && onBack() == back;
}

bool LevelBot::playPair(const Tile& a, const Tile& b) {
    // Start with a tile that is free on the side in view, so that at most one turn is needed.
    const bool back = onBack();
    auto freeOn = [](const Tile& t, bool onBackSide) { return onBackSide ? t.back : t.front; };
    const Tile* first = freeOn(a, back) || !freeOn(b, back) ? &a : &b;
    const Tile* second = first == &a ? &b : &a;
    for (const Tile* t : {first, second}) {
        // A tile free by the rules may still lie under a tile two layers away; try its other side too.
        bool tapped = false;
        for (bool side : {onBack(), !onBack()}) {
            if (!freeOn(*t, side)) continue;
            if (!turnTo(side)) return false;
            if ((tapped = tapTile(*t))) break;
        }
        if (!tapped) {
            unreachable_.insert(t->object->id());
            return false;
        }
    }
    auto* collider = second->object->getComponent<scene::Collider>();
    if (collider && collider->enabled()) return false;
    ++out_.pairs;
    unreachable_.clear();
    return true;
}

// Asks the help button and plays the pair it shows.
bool LevelBot::playHint() {
    if (!settle()) return false;
    tap("help_button");
    ++out_.hints;
    // The pair turns in place at once, or half a second into a turn.
    std::vector<scene::GameObject*> shown;
    for (int i = 0; i < kSettleFrames && shown.size() < 2; ++i) {
        frames(1);
        shown.clear();
        for (scene::GameObject* o : engine_.tree().findAllWithTag("block"))
            if (o->getComponent<showPair>()) shown.push_back(o);
    }
    if (shown.size() < 2) return false;
    // Let the pair finish turning before it is tapped.
    for (int i = 0; i < kSettleFrames; ++i) {
        if (std::none_of(shown.begin(), shown.end(), [](scene::GameObject* o) { return o->getComponent<showPair>(); }))
            break;
        frames(1);
    }
    return true;
}

BotResult LevelBot::play() {
    startFrame_ = engine_.loop().frameCount();
    out_ = {};
    const std::string file = session_.choices.chosen().file.value_or("");
    const bool single = session_.choices.singleSided();
    std::optional<Layout> layout;
    if (const auto text = engine_.resources().text("Levels/" + file)) {
        try {
            layout = LayoutFile::parse(*text);
        } catch (const std::exception& e) {
            scene::log("LevelBot: Levels/" + file + ": " + e.what() + "; the bot does not play");
        }
    } else {
        scene::log("LevelBot: no layout Levels/" + file + "; the bot does not play");
    }
    frames(1); // set-up
    while (layout && !decided() && engine_.loop().timeSinceLevelLoad() < options_.timeLimit) {
        // Dismiss the tutorial first: a tap on it does nothing else.
        if (engine_.tree().find("Gestures")) {
            tap("Gestures");
            continue;
        }
        if (!settle()) break;
        std::vector<Tile> tiles = liveTiles();
        Layout now = *layout;
        for (Matrix& m : now.cells)
            for (int r = 0; r < m.rows(); ++r)
                for (int c = 0; c < m.columns(); ++c) m.at(r, c) = 0;
        for (const Tile& t : tiles) now.cells[static_cast<std::size_t>(t.at.layer)].at(t.at.row, t.at.column) = 1;
        const FreedomRules rules(now);
        std::map<int, int> remainingOfFace;
        for (Tile& t : tiles) {
            t.front = rules.freeFromFront(t.at.column, t.at.layer, t.at.row);
            t.back = !single && rules.freeFromBack(t.at.column, t.at.layer, t.at.row);
            ++remainingOfFace[t.at.face];
        }
        auto isFree = [this](const Tile& t) { return (t.front || t.back) && !unreachable_.count(t.object->id()); };

        if (options_.useHints && labelText(engine_, "freePairText") != "0") {
            if (!playHint()) break;
            std::vector<const Tile*> hinted;
            // The pair is the two tiles the hint turned: their rotation about z is no longer zero.
            for (const Tile& t : tiles) {
                const float z = t.object->transform().localEulerAngles().z;
                if (isFree(t) && z > 1.0f && z < 359.0f) hinted.push_back(&t);
            }
            // Hinted tiles are played at once, so no earlier hint's tile is still turned.
            if (hinted.size() != 2 || !playPair(*hinted[0], *hinted[1])) break;
            continue;
        }

        // Score every removable pair: a face whose tiles are all free first, then the pair that
        // frees the most tiles, then one that needs no turn.
        std::optional<std::pair<std::size_t, std::size_t>> best;
        long bestScore = -1;
        const bool back = onBack();
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            if (!isFree(tiles[i])) continue;
            for (std::size_t j = i + 1; j < tiles.size(); ++j) {
                if (!isFree(tiles[j]) || tiles[j].at.face != tiles[i].at.face) continue;
                int freeOfFace = 0;
                for (const Tile& t : tiles) freeOfFace += (t.at.face == tiles[i].at.face && isFree(t)) ? 1 : 0;
                const bool safe = freeOfFace == remainingOfFace[tiles[i].at.face];
                auto& ci = now.cells[static_cast<std::size_t>(tiles[i].at.layer)].at(tiles[i].at.row, tiles[i].at.column);
                auto& cj = now.cells[static_cast<std::size_t>(tiles[j].at.layer)].at(tiles[j].at.row, tiles[j].at.column);
                ci = 0;
                cj = 0;
                int freed = 0;
                for (std::size_t k = 0; k < tiles.size(); ++k) {
                    if (k == i || k == j || isFree(tiles[k])) continue;
                    const auto& at = tiles[k].at;
                    if (rules.freeFromFront(at.column, at.layer, at.row) ||
                        (!single && rules.freeFromBack(at.column, at.layer, at.row)))
                        ++freed;
                }
                ci = 1;
                cj = 1;
                const bool sameSide = back ? (tiles[i].back && tiles[j].back) : (tiles[i].front && tiles[j].front);
                const long score =
                    (safe ? kSafeBonus : 0) + kFreedWeight * freed + (sameSide ? kSameSideBonus : 0);
                if (score > bestScore) {
                    bestScore = score;
                    best = {i, j};
                }
            }
        }
        if (best) {
            // A pair that cannot be reached is left out of the next choice.
            if (!playPair(tiles[best->first], tiles[best->second]) && !settle()) break;
            continue;
        }
        // No pair the bot can reach: a shuffle whenever one is left (the scene would have declared
        // the level lost if no deal could help).
        if (labelText(engine_, "shuffleCountText") != "0") {
            tap("shuffle_button");
            ++out_.shuffles;
            unreachable_.clear();
            frames(1);
            continue;
        }
        // No pair and no way on: the level's end test decides within a frame or two.
        frames(2);
        if (!decided()) break;
    }
    frames(1);
    flush(out_.script, pendingFrames_);
    if (engine_.tree().find("winMessage")) out_.result = "win";
    else if (engine_.tree().find("looseMessage")) out_.result = "lose";
    else out_.result = "stuck";
    if (out_.result != "stuck")
        out_.script += std::string("expect-active ") + (out_.result == "win" ? "winMessage" : "looseMessage") + " true\n";
    out_.frames = engine_.loop().frameCount() - startFrame_;
    out_.seconds = engine_.loop().timeSinceLevelLoad();
    return out_;
}

} // namespace app
