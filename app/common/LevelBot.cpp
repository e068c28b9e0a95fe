#include "app/common/LevelBot.h"

#include "board/BoardGeometry.h"
#include "board/FreedomRules.h"
#include "board/PairScorer.h"
#include "board/TileIndex.h"
#include "play/HintTurn.h"
#include "play/LevelController.h"
#include "play/TileIdentity.h"
#include "scene/Api.h"
#include "session/GameSession.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

namespace app {

namespace {

constexpr int kSameSideBonus = 1;
// A turn takes 0.6 s and a shuffle 0.1 s; far more than either means the scene is stuck.
constexpr int kSettleFrames = 600;

std::optional<int> numberOf(const levels::MahjongLevels::List& entries, const std::string& file) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].fileName == file) return static_cast<int>(i);
    return std::nullopt;
}

} // namespace

bool selectLevel(game::GameSession& session, const std::string& fileName, bool singleSided,
                 std::string& error) {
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
        error = std::string("no ") + (singleSided ? "single" : "double") +
                "-sided level with the file name '" + fileName + "'";
        return false;
    }
    session.choices.chosen() = {*n, fileName};
    return true;
}

std::string BotResult::json() const {
    char buffer[256];
    std::snprintf(
        buffer, sizeof buffer,
        "{\"result\": \"%s\", \"pairs\": %d, \"hints\": %d, \"shuffles\": %d, \"turns\": %d, \"undos\": %d, "
        "\"frames\": %llu, \"seconds\": %.3f}",
        result.c_str(), pairs, hints, shuffles, turns, undos, frames, seconds);
    return buffer;
}

struct LevelBot::Tile {
    scene::GameObject* object = nullptr;
    BoardCell cell;
    int face = 0;
    int index = 0; // in the tile index of the layout
    bool front = false;
    bool back = false;
};

LevelBot::LevelBot(scene::Engine& engine, BotOptions options)
    : engine_(engine), driver_(engine), options_(options) {}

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
    std::snprintf(line, sizeof line, "tap-at %.9g %.9g\n", static_cast<double>(point.x),
                  static_cast<double>(point.y));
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

bool LevelBot::decided() const {
    return engine_.tree().find("winMessage") || engine_.tree().find("looseMessage");
}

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

const LevelModel* LevelBot::model() const {
    scene::GameObject* camera = engine_.tree().findAny("Main Camera");
    const auto* controller = camera ? camera->getComponent<LevelController>() : nullptr;
    return controller ? controller->model() : nullptr;
}

std::vector<LevelBot::Tile> LevelBot::liveTiles(const LevelModel& model) const {
    std::vector<Tile> tiles;
    for (scene::GameObject* o : engine_.tree().findAllWithTag("block")) {
        auto* collider = o->getComponent<scene::Collider>();
        const auto* identity = o->getComponent<TileIdentity>();
        if (o->dying() || !collider || !collider->enabled() || !identity) continue; // removed, shrinking
        const auto number = static_cast<std::size_t>(identity->number);
        if (number >= model.tiles().size() || !model.tiles()[number].standing) continue;
        tiles.push_back({o, identity->cell, model.tiles()[number].face, 0, false, false});
    }
    return tiles;
}

// --- acting -------------------------------------------------------------------------------------------------

// Taps the middle of the tile's visible face, or another point of it when a neighbour hides the middle.
bool LevelBot::tapTile(const Tile& tile) {
    const scene::Camera* camera = engine_.world().mainCamera();
    if (!camera) return false;
    const float s = tile.object->transform().lossyScale().y;
    const scene::Vec3 top =
        tile.object->transform().position() + scene::Vec3(0.0f, BoardGeometry::kYSize * 0.5f * s, 0.0f);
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
            if (o->getComponent<HintTurn>()) shown.push_back(o);
    }
    if (shown.size() < 2) return false;
    // Let the pair finish turning before it is tapped.
    for (int i = 0; i < kSettleFrames; ++i) {
        if (std::none_of(shown.begin(), shown.end(),
                         [](scene::GameObject* o) { return o->getComponent<HintTurn>(); }))
            break;
        frames(1);
    }
    return true;
}

BotResult LevelBot::play() {
    startFrame_ = engine_.loop().frameCount();
    out_ = {};
    frames(1); // set-up
    const LevelModel* level = model();
    if (!level) scene::log("LevelBot: the level scene has no board; the bot does not play");
    // The tiles as dealt at the start: every cell of the layout, numbered once for the scorer.
    std::optional<TileIndex> index;
    if (level) index.emplace(level->board().layout());
    const PlayMode mode = level ? level->mode() : PlayMode::DoubleSided;
    while (level && !decided() && engine_.loop().timeSinceLevelLoad() < options_.timeLimit) {
        // Dismiss the tutorial first: a tap on it does nothing else.
        if (engine_.tree().find("Gestures")) {
            tap("Gestures");
            continue;
        }
        if (!settle()) break;
        std::vector<Tile> tiles = liveTiles(*level);
        std::vector<Matrix> cells = level->board().layout().cells;
        const Layout& shape = level->board().layout();
        const FreedomRules rules(shape.layerZ, shape.layerX, shape.layerShift, cells);
        std::map<int, int> remainingOfFace;
        std::vector<char> standing(static_cast<std::size_t>(index->count()), 0);
        for (Tile& t : tiles) {
            t.front = rules.playable(t.cell.column, t.cell.layer, t.cell.row, Side::Front, mode);
            t.back = rules.playable(t.cell.column, t.cell.layer, t.cell.row, Side::Back, mode);
            t.index = index->tileAt(t.cell.column, t.cell.layer, t.cell.row);
            if (t.index >= 0) standing[static_cast<std::size_t>(t.index)] = 1;
            ++remainingOfFace[t.face];
        }
        auto isFree = [this](const Tile& t) {
            return (t.front || t.back) && !unreachable_.count(t.object->id());
        };

        if (options_.useHints && level->freePairs() != 0) {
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
        std::vector<char> freeNow(standing.size(), 0);
        for (const Tile& t : tiles)
            if (t.index >= 0 && isFree(t)) freeNow[static_cast<std::size_t>(t.index)] = 1;
        PairScorer scorer(*index, cells, rules, mode);
        std::optional<std::pair<std::size_t, std::size_t>> best;
        long bestScore = -1;
        const bool back = onBack();
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            if (!isFree(tiles[i]) || tiles[i].index < 0) continue;
            for (std::size_t j = i + 1; j < tiles.size(); ++j) {
                if (!isFree(tiles[j]) || tiles[j].face != tiles[i].face || tiles[j].index < 0) continue;
                int freeOfFace = 0;
                for (const Tile& t : tiles) freeOfFace += (t.face == tiles[i].face && isFree(t)) ? 1 : 0;
                const bool safe = freeOfFace == remainingOfFace[tiles[i].face];
                const int freed = scorer.freedBy(tiles[i].index, tiles[j].index, standing, freeNow);
                const bool sameSide =
                    back ? (tiles[i].back && tiles[j].back) : (tiles[i].front && tiles[j].front);
                const long score = PairScorer::score(safe, freed, sameSide ? kSameSideBonus : 0);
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
        if (level->shufflesLeft() != 0) {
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
    if (engine_.tree().find("winMessage"))
        out_.result = "win";
    else if (engine_.tree().find("looseMessage"))
        out_.result = "lose";
    else
        out_.result = "stuck";
    if (out_.result != "stuck")
        out_.script += std::string("expect-active ") +
                       (out_.result == "win" ? "winMessage" : "looseMessage") + " true\n";
    out_.frames = engine_.loop().frameCount() - startFrame_;
    out_.seconds = engine_.loop().timeSinceLevelLoad();
    return out_;
}

} // namespace app
