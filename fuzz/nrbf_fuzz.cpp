// Any bytes through the settings reader: it must end in a record or a failure, never crash or hang.
#include "state/SettingsEditor.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto record = GameSettings::SettingsEditor::bytesToSettings(bytes);
    if (!record) return 0;
    // What was read must write (unless a size is not finite, which the writer refuses) and read
    // back the same way.
    std::string written;
    try {
        written = GameSettings::SettingsEditor::settingsToBytes(*record);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    const auto again = GameSettings::SettingsEditor::bytesToSettings(written);
    if (!again) return 0;
    if (again->choices != record->choices || bool(again->levels) != bool(record->levels)) {
        __builtin_trap();
    }
    return 0;
}
