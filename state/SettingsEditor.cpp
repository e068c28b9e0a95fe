/*
 * Keeps the player's choices and the level catalogue in the settings file, and shares that file
 * with other running copies of the game. Loading decodes the file, merges its catalogue with the
 * session's, corrects the selected numbers and replaces the caller's objects. Saving reads the
 * file again under a lock, merges in what others wrote and writes the result. `synced_` ties the
 * two together: it holds the choices this editor last agreed on with the file, against which the
 * next save finds its own changes. `refusedPaths_` is set by loading and stops saving.
 */
#include "state/SettingsEditor.h"

#include "base/FileIo.h"
#include "base/Log.h"
#include "state/SaveMerge.h"
#include "state/nrbf/ReadError.h"
#include "state/nrbf/SettingsCodec.h"

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace GameSettings {
namespace {

// 40,000 levels take 1.5 MB; anything larger is not ours. The reader then needs at most 48 times it.
constexpr std::size_t kMaxFileBytes = 2u << 20;

// A failure worded as a ReadError of that reason would be.
SettingsEditor::Read failure(nrbf::ReadFailure reason, const std::string& detail) {
    // The ReadError is built only for its wording and is never thrown.
    return SettingsEditor::Read::fail(reason, nrbf::ReadError(reason, detail).what());
}

// The record must be able to drive the screens that follow: a catalogue with both lists.
SettingsEditor::Read playable(SettingsEditor::Read read) {
    // A read that already failed passes through with its own reason; only a successful one may be
    // looked into. Later code dereferences the catalogue and both lists without checking, relying
    // on this.
    if (read && (!read->levels || !read->levels->DualLevels || !read->levels->SingleLevels))
        return failure(nrbf::ReadFailure::BadContent, "the record holds no complete level catalogue");
    return read;
}

// The selection follows its file name; without one that is listed, a number outside its list
// starts at the first level.
void reselect(const levels::MahjongLevels::List& list, LevelChoice& choice) {
    // With d1, d2 and d3 listed, file d3 gives number 2 whatever the number was. A file that is
    // not listed gives 0, even if the old number was in range. Without a file, number 1 stays and
    // number 7 becomes 0.
    int& number = choice.number;
    const std::optional<std::string>& file = choice.file;
    if (file) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].fileName == *file) {
                number = static_cast<int>(i);
                return;
            }
    }
    if (number < 0 || static_cast<std::size_t>(number) >= list.size() || file) number = 0;
}

// The session's choices as a settings record; the catalogue is the session's object itself.
std::shared_ptr<FormattedSetting> snapshot(const PlayerChoices& choices,
                                           const std::shared_ptr<levels::MahjongLevels>& catalogue) {
    auto record = std::make_shared<FormattedSetting>();
    record->levels = catalogue;
    record->choices = choices;
    return record;
}

// Resetting the pointer in the copy keeps `synced_` from holding a whole catalogue alive; `record`
// keeps its own.
FormattedSetting choicesOf(const FormattedSetting& record) {
    FormattedSetting choices = record;
    choices.levels.reset();
    return choices;
}

// What the file holds now, when it reads as a playable record.
std::optional<FormattedSetting> storedRecord(const std::string& path) {
    const base::FileRead file = base::readRegularFile(path, kMaxFileBytes);
    if (file.status != base::ReadStatus::Ok) return std::nullopt;
    SettingsEditor::Read read = playable(SettingsEditor::bytesToSettings(file.bytes));
    if (!read) return std::nullopt; // this save replaces it
    return std::move(read).value();
}

} // namespace

SettingsEditor::SettingsEditor(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {}

std::string SettingsEditor::settingsPath() const {
    return dataFolder_ + "/game.settings";
}

std::string SettingsEditor::settingsToBytes(const FormattedSetting& data) {
    return nrbf::encodeSettings(data);
}

SettingsEditor::Read SettingsEditor::bytesToSettings(std::string_view data) {
    // A damaged length field can make the decoder ask for more memory than there is, which shows
    // up as one of the two standard exceptions; they become ordinary failures here.
    try {
        return nrbf::decodeSettings(data);
    } catch (const nrbf::ReadError& e) {
        return Read::fail(e.reason(), e.what());
    } catch (const std::bad_alloc& e) {
        return Read::fail(nrbf::ReadFailure::TooLarge, e.what());
    } catch (const std::length_error& e) {
        return Read::fail(nrbf::ReadFailure::TooLarge, e.what());
    }
}

void SettingsEditor::saveSettingsToDisk(const PlayerChoices& choices,
                                        const std::shared_ptr<levels::MahjongLevels>& catalogue) {
    const auto record = snapshot(choices, catalogue);
    // Set before the checks below, so `Settings` follows the session even when nothing reaches the
    // disk.
    Settings = record;

    const std::string path = settingsPath();
    if (refusedPaths_.count(path)) return; // reported when it was found unreadable
    base::makeDirectories(dataFolder_);
    // Held until the function returns, so that reading, merging and writing are one step for other
    // copies. If one of them wrote between the read and the write, its update would be lost. A
    // lock that cannot be had is logged, and the save goes on.
    const base::SaveLock lock(path);
    if (!lock.held()) base::log("settings: saving without the save lock: " + lock.error());
    FormattedSetting merged = *record;
    if (const auto stored = storedRecord(path)) merged = mergeSettings(synced_, *record, *stored);
    std::string error;
    try {
        // A separate record for the file, because `merged` is still needed in its full form to
        // update the session below.
        FormattedSetting forFile = merged;
        if (merged.levels) forFile.levels = std::make_shared<levels::MahjongLevels>(merged.levels->forFile());
        const std::string bytes = settingsToBytes(forFile);
        if (base::writeFileAtomic(path, bytes, &error)) {
            // Wins of other copies show here too; this copy's choices stay its own.
            if (catalogue && merged.levels && merged.levels != catalogue) *catalogue = *merged.levels;
            // This copy's choices, not the merged ones. Say it still has skin A from the last sync
            // while the file holds B: the file keeps B. If B were noted here, the next save would
            // take A for a change and overwrite B.
            synced_ = choicesOf(*record);
            return;
        }
    } catch (const std::invalid_argument& e) {
        error = e.what();
    }
    // Reached by a failed write and by a record that cannot be encoded. `synced_` has not moved,
    // so the next save still counts the same changes as this copy's own.
    base::log("settings: cannot save " + path + ": " + error + "; the previous file is kept");
}

void SettingsEditor::loadSettingsFromDisk(PlayerChoices& choices,
                                          std::shared_ptr<levels::MahjongLevels>& catalogue) {
    const std::string path = settingsPath();
    for (const std::string& stale : base::removeStaleTemporaries(path))
        base::log("settings: removed " + stale + ", left by an interrupted save");
    const base::FileRead file = base::readRegularFile(path, kMaxFileBytes);
    // Forgetting the report lets the same trouble be logged again if it comes back later.
    if (file.status != base::ReadStatus::Unreadable) reportedPaths_.erase(path);
    synced_ = choicesOf(*snapshot(choices, catalogue)); // until a file says otherwise
    if (file.status == base::ReadStatus::Missing) {
        refusedPaths_.erase(path);
        return;
    }
    if (file.status == base::ReadStatus::Unreadable) {
        refusedPaths_.insert(path);
        // insert says whether the path is new to the set, which limits the message to the first
        // time.
        if (reportedPaths_.insert(path).second)
            base::log("settings: cannot read " + path + " (" + file.error +
                      "); keeping the levels just built and leaving the file as it is for this session");
        return;
    }
    Read read = file.status == base::ReadStatus::TooLarge ? failure(nrbf::ReadFailure::BadLength, file.error)
                                                          : playable(bytesToSettings(file.bytes));
    if (!read) {
        // Once the damaged file is moved, its path is free and saving may go on. If it cannot be
        // moved, saving is refused, or the next save would destroy it.
        const auto aside = base::moveAside(path);
        if (aside)
            refusedPaths_.erase(path);
        else
            refusedPaths_.insert(path);
        base::log(
            "settings: " + path + " is unreadable (" + read.message() + "); " +
            (aside ? "moved to " + *aside : std::string("could not move it aside, so it is left as it is")) +
            "; keeping the levels just built");
        return;
    }
    FormattedSetting record = std::move(read).value();
    refusedPaths_.erase(path);
    // The merge builds a new catalogue, so the one passed in is not changed. When it lacks either
    // list, the stored one is used alone.
    if (catalogue && catalogue->DualLevels && catalogue->SingleLevels)
        record.levels = std::make_shared<levels::MahjongLevels>(
            levels::MahjongLevels::merged(*record.levels, *catalogue));
    // Must come after the merge, because the numbers are positions in the merged lists.
    reselect(*record.levels->DualLevels, record.choices.dual);
    reselect(*record.levels->SingleLevels, record.choices.single);

    // `Settings` and the session share one catalogue object from here on, so a level solved later
    // shows in both.
    Settings = std::make_shared<FormattedSetting>(record);
    catalogue = record.levels;
    choices = record.choices;
    // Taken after reselect, so that a corrected number does not look like the player's change at
    // the next save.
    synced_ = choicesOf(record);
}

} // namespace GameSettings
