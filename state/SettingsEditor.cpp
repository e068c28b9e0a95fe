#include "state/SettingsEditor.h"

#include "scene/Api.h"
#include "scene/Device.h"
#include "scene/FileIo.h"
#include "scene/Log.h"
#include "state/CurrentState.h"
#include "state/nrbf/ReadError.h"
#include "state/SaveMerge.h"
#include "state/nrbf/SettingsCodec.h"

#include <new>
#include <set>
#include <stdexcept>
#include <string>

namespace GameSettings {
namespace {

// 40,000 levels take 1.5 MB; anything larger is not ours. The reader then needs at most 48 times it.
constexpr std::size_t kMaxFileBytes = 2u << 20;

// Files found this session that exist but cannot be read: never written over while that lasts.
std::set<std::string>& refusedPaths() {
    static std::set<std::string> paths;
    return paths;
}

// Each such file is reported once, until it can be read or is gone.
std::set<std::string>& reportedPaths() {
    static std::set<std::string> paths;
    return paths;
}

// The record must be able to drive the screens that follow: a catalogue with both lists.
void checkPlayable(const FormattedSetting& r) {
    if (!r.levels || !r.levels->DualLevels || !r.levels->SingleLevels) {
        throw nrbf::ReadError(nrbf::ReadFailure::BadContent, "the record holds no complete level catalogue");
    }
}

// The selection follows its file name; without one that is listed, a number outside its list
// starts at the first level.
template <class Entry>
void reselect(const std::vector<Entry>& list, int& number, const std::optional<std::string>& file) {
    if (file) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].fileName == *file) {
                number = static_cast<int>(i);
                return;
            }
    }
    if (number < 0 || static_cast<std::size_t>(number) >= list.size() || file) number = 0;
}

// The shared state as a settings record; the catalogue is the shared object itself.
std::shared_ptr<FormattedSetting> snapshot() {
    auto record = std::make_shared<FormattedSetting>();
    record->levels = CurrentState::levels;
    record->SelectedDualLevelFile = CurrentState::SelectedDualLevelFile;
    record->SelectedDualLevelNumber = CurrentState::SelectedDualLevelNumber;
    record->SelectedSingleLevelFile = CurrentState::SelectedSingleLevelFile;
    record->SelectedSingleLevelNumber = CurrentState::SelectedSingleLevelNumber;
    record->gui_switcher2 = CurrentState::gui_switcher2;
    record->gui_switcher1 = CurrentState::gui_switcher1;
    return record;
}

FormattedSetting choicesOf(const FormattedSetting& record) {
    FormattedSetting choices = record;
    choices.levels.reset();
    return choices;
}

// What the file holds now, when it reads as a playable record.
std::optional<FormattedSetting> storedRecord(const std::string& path) {
    const scene::FileRead file = scene::readRegularFile(path, kMaxFileBytes);
    if (file.status != scene::ReadStatus::Ok) return std::nullopt;
    try {
        FormattedSetting record = SettingsEditor::BytesToSettings(file.bytes);
        checkPlayable(record);
        return record;
    } catch (const nrbf::ReadError&) {
        return std::nullopt; // this save replaces it
    } catch (const std::bad_alloc&) {
        return std::nullopt; // lengths the file claims that memory cannot hold
    } catch (const std::length_error&) {
        return std::nullopt;
    }
}

} // namespace

std::string SettingsEditor::settingsPath() const {
    return dataFolder_ + "/game.settings";
}

std::string SettingsEditor::SettingsToBytes(const FormattedSetting& data) {
    return nrbf::encodeSettings(data);
}

FormattedSetting SettingsEditor::BytesToSettings(std::string_view data) {
    return nrbf::decodeSettings(data);
}

void SettingsEditor::SaveSettingsToDisk() {
    const auto record = snapshot();
    Settings = record;

    const std::string path = settingsPath();
    if (refusedPaths().count(path))
        return; // reported when it was found unreadable
    scene::makeDirectories(dataFolder_);
    const scene::SaveLock lock(path);
    if (!lock.held())
        scene::log("settings: saving without the save lock: " + lock.error());
    FormattedSetting merged = *record;
    if (const auto stored = storedRecord(path))
        merged = mergeSettings(synced_, *record, *stored);
    std::string error;
    try {
        FormattedSetting forFile = merged;
        if (merged.levels)
            forFile.levels = std::make_shared<levels::MahjongLevels>(merged.levels->forFile());
        const std::string bytes = SettingsToBytes(forFile);
        if (scene::writeFileAtomic(path, bytes, &error)) {
            // Wins of other copies show here too; this copy's choices stay its own.
            if (CurrentState::levels && merged.levels && merged.levels != CurrentState::levels)
                *CurrentState::levels = *merged.levels;
            synced_ = choicesOf(*record);
            return;
        }
    } catch (const std::invalid_argument& e) {
        error = e.what();
    }
    scene::log("settings: cannot save " + path + ": " + error + "; the previous file is kept");
}

void SettingsEditor::LoadSettingsFromDisk() {
    const std::string path = settingsPath();
    for (const std::string& stale : scene::removeStaleTemporaries(path))
        scene::log("settings: removed " + stale + ", left by an interrupted save");
    const scene::FileRead file = scene::readRegularFile(path, kMaxFileBytes);
    if (file.status != scene::ReadStatus::Unreadable) reportedPaths().erase(path);
    synced_ = choicesOf(*snapshot()); // until a file says otherwise
    if (file.status == scene::ReadStatus::Missing) {
        refusedPaths().erase(path);
        return;
    }
    if (file.status == scene::ReadStatus::Unreadable) {
        refusedPaths().insert(path);
        if (reportedPaths().insert(path).second)
            scene::log("settings: cannot read " + path + " (" + file.error +
                       "); keeping the levels just built and leaving the file as it is for this session");
        return;
    }
    FormattedSetting record;
    try {
        if (file.status == scene::ReadStatus::TooLarge)
            throw nrbf::ReadError(nrbf::ReadFailure::BadLength, file.error);
        record = BytesToSettings(file.bytes);
        checkPlayable(record);
    } catch (const std::exception& e) {
        // A ReadError, or memory or lengths exhausted by what the file claims.
        const auto aside = scene::moveAside(path);
        if (aside) refusedPaths().erase(path);
        else refusedPaths().insert(path);
        scene::log("settings: " + path + " is unreadable (" + e.what() + "); " +
                   (aside ? "moved to " + *aside : std::string("could not move it aside, so it is left as it is")) +
                   "; keeping the levels just built");
        return;
    }
    refusedPaths().erase(path);
    if (CurrentState::levels && CurrentState::levels->DualLevels && CurrentState::levels->SingleLevels)
        record.levels = std::make_shared<levels::MahjongLevels>(
            levels::MahjongLevels::merged(*record.levels, *CurrentState::levels));
    reselect(*record.levels->DualLevels, record.SelectedDualLevelNumber, record.SelectedDualLevelFile);
    reselect(*record.levels->SingleLevels, record.SelectedSingleLevelNumber, record.SelectedSingleLevelFile);

    Settings = std::make_shared<FormattedSetting>(record);
    CurrentState::levels = record.levels;
    CurrentState::SelectedDualLevelFile = record.SelectedDualLevelFile;
    CurrentState::SelectedDualLevelNumber = record.SelectedDualLevelNumber;
    CurrentState::SelectedSingleLevelFile = record.SelectedSingleLevelFile;
    CurrentState::SelectedSingleLevelNumber = record.SelectedSingleLevelNumber;
    CurrentState::gui_switcher2 = record.gui_switcher2;
    CurrentState::gui_switcher1 = record.gui_switcher1;
    synced_ = choicesOf(record);
}

} // namespace GameSettings
