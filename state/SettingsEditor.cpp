#include "state/SettingsEditor.h"

#include "scene/Api.h"
#include "scene/Device.h"
#include "scene/FileIo.h"
#include "scene/Log.h"
#include "state/CurrentState.h"
#include "state/nrbf/ReadError.h"
#include "state/nrbf/SettingsCodec.h"

#include <filesystem>
#include <system_error>

namespace GameSettings {
namespace {

constexpr int kMaxAsideFiles = 1000;

// The record must be able to drive the screens that follow: a catalogue with both lists and
// selections that point into them.
void checkPlayable(const FormattedSetting& r) {
    using nrbf::ReadError;
    using nrbf::ReadFailure;
    if (!r.levels || !r.levels->DualLevels || !r.levels->SingleLevels) {
        throw ReadError(ReadFailure::BadContent, "the record holds no complete level catalogue");
    }
    auto inRange = [](int number, std::size_t count) {
        return number >= 0 && (static_cast<std::size_t>(number) < count || number == 0);
    };
    if (!inRange(r.SelectedDualLevelNumber, r.levels->DualLevels->size()) ||
        !inRange(r.SelectedSingleLevelNumber, r.levels->SingleLevels->size())) {
        throw ReadError(ReadFailure::BadContent, "a selected level number lies outside its list");
    }
}

// The first free game.settings.bad-<n>; an earlier one is never overwritten.
std::string moveAside(const std::string& path) {
    for (int n = 1; n <= kMaxAsideFiles; ++n) {
        const std::string target = path + ".bad-" + std::to_string(n);
        std::error_code ec;
        if (std::filesystem::exists(target, ec) || ec)
            continue;
        std::filesystem::rename(path, target, ec);
        return ec ? std::string() : target;
    }
    return {};
}

} // namespace

std::string SettingsEditor::settingsPath() {
    return scene::device().dataFolder() + "/game.settings";
}

std::string SettingsEditor::SettingsToBytes(const FormattedSetting& data) {
    return nrbf::encodeSettings(data);
}

FormattedSetting SettingsEditor::BytesToSettings(std::string_view data) {
    return nrbf::decodeSettings(data);
}

void SettingsEditor::SaveSettingsToDisk() {
    auto record = std::make_shared<FormattedSetting>();
    record->levels = CurrentState::levels;
    record->SelectedDualLevelFile = CurrentState::SelectedDualLevelFile;
    record->SelectedDualLevelNumber = CurrentState::SelectedDualLevelNumber;
    record->SelectedSingleLevelFile = CurrentState::SelectedSingleLevelFile;
    record->SelectedSingleLevelNumber = CurrentState::SelectedSingleLevelNumber;
    record->gui_switcher2 = CurrentState::gui_switcher2;
    record->gui_switcher1 = CurrentState::gui_switcher1;
    Settings = record;

    const std::string path = settingsPath();
    std::string error;
    try {
        const std::string bytes = SettingsToBytes(*record);
        scene::makeDirectories(scene::device().dataFolder());
        if (scene::writeFileAtomic(path, bytes, &error))
            return;
    } catch (const std::exception& e) {
        error = e.what();
    }
    scene::log("settings: cannot save " + path + ": " + error + "; the previous file is kept");
}

void SettingsEditor::LoadSettingsFromDisk() {
    const std::string path = settingsPath();
    if (!scene::fileExists(path))
        return;
    const std::optional<std::string> bytes = scene::readWholeFile(path);
    if (!bytes) {
        scene::log("settings: cannot read " + path + "; keeping the levels just built");
        return;
    }
    FormattedSetting record;
    try {
        record = BytesToSettings(*bytes);
        checkPlayable(record);
    } catch (const nrbf::ReadError& e) {
        const std::string aside = moveAside(path);
        scene::log("settings: " + path + " is unreadable (" + e.what() + "); " +
                   (aside.empty() ? std::string("could not move it aside") : "moved to " + aside) +
                   "; keeping the levels just built");
        return;
    }
    Settings = std::make_shared<FormattedSetting>(record);
    CurrentState::levels = record.levels;
    CurrentState::SelectedDualLevelFile = record.SelectedDualLevelFile;
    CurrentState::SelectedDualLevelNumber = record.SelectedDualLevelNumber;
    CurrentState::SelectedSingleLevelFile = record.SelectedSingleLevelFile;
    CurrentState::SelectedSingleLevelNumber = record.SelectedSingleLevelNumber;
    CurrentState::gui_switcher2 = record.gui_switcher2;
    CurrentState::gui_switcher1 = record.gui_switcher1;
}

} // namespace GameSettings
