/*
 * Carries a level in progress between the saved-level file, the session and a running model. At
 * start-up prepare() calls find(), which proves the file against its layout text by a trial
 * restore, then fits the session's choices to it and parks the saved level there. The level scene
 * collects it once through take(), which builds the real model. From then on a keeper compares
 * each frame's snapshot with the last one written and rewrites the file when play or enough clock
 * time has moved, until finish() ends it for good. snapshotOf() and savedOf() translate between
 * the file's form and the model's.
 */
#include "play/LevelResume.h"

#include "base/FileIo.h"
#include "base/Log.h"
#include "board/LayoutFile.h"
#include "session/GameSession.h"
#include "state/SolveTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

using GameSettings::SavedLevel;
using GameSettings::SavedLevelFile;

// Per move a write waits for no other process: one that holds the lock is not waited for (the
// write is atomic all the same, and the last one wins).
constexpr std::chrono::milliseconds kWritePatience{0};

PlayMode playModeOf(GameSettings::Mode mode) {
    return mode == GameSettings::Mode::SingleSided ? PlayMode::SingleSided : PlayMode::DoubleSided;
}

// For the trial restore in find(), whose model is thrown away: a draw gives its lower bound and
// log lines are dropped.
LevelModel::Services quietServices() {
    return {.draw = [](int lo, int) { return lo; }, .log = [](std::string_view) {}};
}

// Removed tiles keep their slot for the undo, so the size of the list is not the number left.
int standing(const SavedLevel& saved) {
    int n = 0;
    for (const SavedLevel::Tile& t : saved.tiles) n += t.standing ? 1 : 0;
    return n;
}

// The saved level moved aside, told in one line.
void setAside(const std::string& dataFolder, const std::string& why) {
    const std::string path = SavedLevelFile::pathIn(dataFolder);
    const auto aside = SavedLevelFile::setAside(dataFolder);
    base::log("Saved level: " + path + " " + why + "; " +
              (aside ? "set aside as " + *aside : std::string("it could not be set aside")) +
              "; the game starts as usual");
}

} // namespace

std::optional<SavedLevel> LevelResume::find(const std::string& dataFolder,
                                            const levels::ResourceText& resources) {
    const std::string path = SavedLevelFile::pathIn(dataFolder);
    // Held until find() returns, so reading, setting aside and removing all happen under one lock.
    const base::SaveLock lock(path);
    auto read = SavedLevelFile::read(dataFolder);
    if (!read) {
        setAside(dataFolder, "cannot be read (" + read.message() + ")");
        return std::nullopt;
    }
    // The outer result tells of a failed read, the inner optional of no saved level; the latter is
    // ordinary and leaves no log line.
    if (!*read) return std::nullopt;
    SavedLevel saved = std::move(**read);
    const std::string layoutPath = "Levels/" + saved.file;
    const std::optional<std::string> text = resources(layoutPath);
    if (!text) {
        setAside(dataFolder, "is of " + layoutPath + ", which is gone");
        return std::nullopt;
    }
    // Checked before parsing: tile cells are only meaningful on the very layout text they were
    // saved from.
    if (SavedLevelFile::layoutFingerprint(*text) != saved.layout) {
        setAside(dataFolder, "no longer matches " + layoutPath + " (the layout file has changed)");
        return std::nullopt;
    }
    auto layout = LayoutFile::load(layoutPath, text);
    if (!layout) {
        setAside(dataFolder, "is of a layout that cannot be read (" + layout.message() + ")");
        return std::nullopt;
    }
    // Built only to learn whether the snapshot is accepted; take() restores again with the scene's
    // own services.
    const auto model =
        LevelModel::restore(std::move(*layout), playModeOf(saved.mode), snapshotOf(saved), quietServices());
    if (!model) {
        setAside(dataFolder, "does not fit " + layoutPath + " (" + model.message() + ")");
        return std::nullopt;
    }
    if (standing(saved) == 0) {
        // Won in the frame the process ended: nothing is left to play.
        std::remove(path.c_str());
        return std::nullopt;
    }
    return saved;
}

bool LevelResume::prepare(game::GameSession& session) {
    auto saved = find(session.dataFolder(), session.resourceText());
    if (!saved) return false;
    session.buildCatalogue();
    session.loadSettings();
    GameSettings::PlayerChoices& choices = session.choices;
    choices.mode = saved->mode;
    choices.skin = saved->skin;
    // The file name decides, the saved number is only the fallback. Saved as number 4 but now at
    // index 6 of the mode's list, the level gets 6; with no catalogue, list or match it keeps 4.
    int number = saved->number;
    // The catalogue's place of the file, should the list have changed around it.
    if (session.catalogue)
        if (const auto& list = session.catalogue->listOf(saved->mode))
            for (std::size_t i = 0; i < list->size(); ++i)
                if ((*list)[i].fileName == saved->file) number = static_cast<int>(i);
    choices.chosen() = {number, saved->file};
    base::log("Saved level: " + saved->file + " opens as it was left: " + std::to_string(standing(*saved)) +
              " tiles, " + (saved->back ? "back" : "front") + " side, " +
              GameSettings::SolveTime::format(static_cast<float>(saved->seconds)));
    // Moved out last, since the log line above still reads it.
    session.resumeLevel = std::move(*saved);
    return true;
}

std::optional<LevelModel> LevelResume::take(game::GameSession& session, const Layout& layout, PlayMode mode,
                                            LevelModel::Services services) {
    if (!session.resumeLevel) return std::nullopt;
    const SavedLevel saved = std::move(*session.resumeLevel);
    // Emptied before the checks, so a level that is refused below is dropped too and a second call
    // finds nothing.
    session.resumeLevel.reset();
    const GameSettings::LevelChoice& chosen = session.choices.chosen();
    // The choice may have moved to another mode or file since prepare(); the saved level must not
    // open in its place.
    if (saved.mode != session.choices.mode || chosen.file != saved.file) return std::nullopt;
    auto model = LevelModel::restore(layout, mode, snapshotOf(saved), std::move(services));
    if (!model) {
        base::log("Saved level: " + saved.file + " does not fit its layout (" + model.message() +
                  "); it is dealt afresh");
        return std::nullopt;
    }
    return std::move(model).value();
}

LevelSnapshot LevelResume::snapshotOf(const SavedLevel& saved) {
    LevelSnapshot s;
    for (const SavedLevel::Tile& t : saved.tiles) s.tiles.push_back({t.cell, t.face, t.standing});
    s.side = saved.back ? Side::Back : Side::Front;
    s.seconds = saved.seconds;
    s.shufflesLeft = saved.shufflesLeft;
    s.undosUsed = saved.undosUsed;
    // The file keeps only tile numbers for an undo pair; cell and face are looked up in the tile
    // list. With 10 tiles, the pair {5, 12} takes 5 from the list, while 12 gets a default tile
    // but keeps its number, leaving the verdict to restore().
    for (const auto& pair : saved.undo) {
        UndoHistory::Pair p{};
        for (std::size_t i = 0; i < 2; ++i) {
            const int n = pair[i];
            const bool known = n >= 0 && static_cast<std::size_t>(n) < saved.tiles.size();
            const SavedLevel::Tile t = known ? saved.tiles[static_cast<std::size_t>(n)] : SavedLevel::Tile{};
            p[i] = {t.cell.layer, t.cell.row, t.cell.column, t.face, n};
        }
        s.undo.push_back(p);
    }
    return s;
}

SavedLevel LevelResume::savedOf(const LevelModel& model, const GameSettings::PlayerChoices& choices,
                                const std::string& layoutFingerprint) {
    const LevelSnapshot s = model.snapshot();
    SavedLevel saved;
    saved.mode = choices.mode;
    saved.number = choices.chosen().number;
    saved.file = choices.chosen().file.value_or("");
    saved.skin = choices.skin;
    saved.layout = layoutFingerprint;
    saved.back = s.side == Side::Back;
    saved.seconds = s.seconds;
    saved.shufflesLeft = s.shufflesLeft;
    saved.undosUsed = s.undosUsed;
    for (const LevelSnapshot::Tile& t : s.tiles) saved.tiles.push_back({t.cell, t.face, t.standing});
    // Numbers suffice, as snapshotOf() finds cell and face again from the tiles.
    for (const UndoHistory::Pair& pair : s.undo) saved.undo.push_back({pair[0].number, pair[1].number});
    return saved;
}

LevelResume::LevelResume(std::string dataFolder, GameSettings::PlayerChoices choices,
                         std::string layoutFingerprint)
    : dataFolder_(std::move(dataFolder)), choices_(std::move(choices)),
      layoutFingerprint_(std::move(layoutFingerprint)) {}

// The first call on an undecided level always writes, as nothing is written yet. After a write at
// 60 s, an unchanged board at 63 s is skipped and at 65 s written; a tile removed at 61 s is
// written at once.
void LevelResume::keep(const LevelModel& model) {
    if (finished_) return;
    if (model.decided() || model.tilesLeft() == 0) {
        finish();
        return;
    }
    LevelSnapshot now = model.snapshot();
    if (written_) {
        const double since = std::abs(now.seconds - written_->seconds);
        const double seconds = now.seconds;
        // The clock is levelled for the comparison, so that equality speaks of play alone, then
        // put back.
        now.seconds = written_->seconds;
        const bool same = now == *written_;
        now.seconds = seconds;
        if (same && since < kClockSeconds) return;
    }
    write(model, now);
}

void LevelResume::write(const LevelModel& model, const LevelSnapshot& now) {
    const std::string path = SavedLevelFile::pathIn(dataFolder_);
    const base::SaveLock lock(path, kWritePatience);
    // A lock not obtained does not stop the write; it is told once per keeper.
    if (!lock.held() && !unlockedTold_) {
        unlockedTold_ = true;
        base::log("Saved level: writing without the save lock: " + lock.error());
    }
    std::string error;
    auto bytes = SavedLevelFile::write(dataFolder_, savedOf(model, choices_, layoutFingerprint_), &error);
    // A failed write is not tried again each frame: the next change tries.
    written_ = now;
    // Counts attempts, failed ones included.
    ++writes_;
    if (!bytes) {
        // Only the first failure of a run is logged. bytes_ keeps the last successful write, which
        // is what finish() goes by.
        if (!failing_) base::log("Saved level: cannot write " + path + ": " + error);
        failing_ = true;
        return;
    }
    if (failing_) base::log("Saved level: " + path + " is written again");
    failing_ = false;
    bytes_ = std::move(*bytes);
}

void LevelResume::finish() {
    if (finished_) return;
    // Set before the removal, so a failed one is logged once and not tried again, and keep()
    // writes nothing afterwards.
    finished_ = true;
    // Without a successful write by this keeper there is nothing of its own to remove.
    if (bytes_.empty()) return;
    const base::SaveLock lock(SavedLevelFile::pathIn(dataFolder_), kWritePatience);
    if (!GameSettings::SavedLevelFile::clear(dataFolder_, bytes_))
        base::log("Saved level: cannot remove " + SavedLevelFile::pathIn(dataFolder_));
}
