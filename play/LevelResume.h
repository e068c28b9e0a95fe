#pragma once
// A level in progress that outlives its run: the level model kept in the saved-level file
// (state/SavedLevel) after every change of play, and at start-up the saved level found, checked
// against its layout file and handed to the level scene, which rebuilds the model from it.
// One keeper per level scene writes the file; leaving, winning or losing the level removes it.
#include "board/Layout.h"
#include "play/LevelModel.h"
#include "state/MahjongLevels.h"
#include "state/PlayerChoices.h"
#include "state/SavedLevel.h"

#include <optional>
#include <string>

namespace game {
class GameSession;
}

class LevelResume {
public:
    // The clock alone is written this often: a level killed loses at most this much of its time.
    static constexpr double kClockSeconds = 5.0;

    // --- start-up ----------------------------------------------------------------------------------
    // The saved level of the data folder when it can be played on: it reads, its layout file (found
    // through `resources`) is the one it was saved from, and the level model takes it. A file that
    // cannot be read, or no longer fits its layout file, is set aside (NAME.bad-<n>) with one log
    // line. nullopt then, and when there is none.
    static std::optional<GameSettings::SavedLevel> find(const std::string& dataFolder,
                                                        const levels::ResourceText& resources);
    // find() for the session; with a level, the catalogue and settings are read as the new-game
    // screen reads them, the choices become the saved level's and the level is kept in the session
    // for the level scene. True when the level scene is to open next.
    static bool prepare(game::GameSession& session);

    // --- the level scene ---------------------------------------------------------------------------
    // The model of the level the session keeps for the chosen level (taken from the session), built
    // on `layout`; nullopt when there is none or it does not fit.
    static std::optional<LevelModel> take(game::GameSession& session, const Layout& layout, PlayMode mode,
                                          LevelModel::Services services);

    static LevelSnapshot snapshotOf(const GameSettings::SavedLevel& saved);
    // The model's level as it is saved, with the fingerprint of the layout file it was built on.
    static GameSettings::SavedLevel savedOf(const LevelModel& model,
                                            const GameSettings::PlayerChoices& choices,
                                            const std::string& layoutFingerprint);

    // The keeper of the chosen level, built on the layout file of that text.
    LevelResume(std::string dataFolder, GameSettings::PlayerChoices choices, std::string layoutFingerprint);

    // Called each frame: writes the file when the model's play has changed since the last write, or its
    // clock has gone on by kClockSeconds; a decided level (or one with no tile left) is finished.
    void keep(const LevelModel& model);
    // The level is left, won or lost: the file this keeper wrote is removed, and nothing more written.
    void finish();
    bool finished() const { return finished_; }
    int writes() const { return writes_; }

private:
    void write(const LevelModel& model, const LevelSnapshot& now);

    std::string dataFolder_;
    GameSettings::PlayerChoices choices_;
    std::string layoutFingerprint_;
    std::optional<LevelSnapshot> written_; // what the file holds, as this keeper wrote it
    std::string bytes_;                    // the file's bytes as this keeper wrote them
    bool finished_ = false;
    bool failing_ = false; // the last write failed (told once until one works again)
    bool unlockedTold_ = false;
    int writes_ = 0;
};
