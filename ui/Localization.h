#pragma once
// The game's words: one language file, chosen by the device language, read once into a map from
// text key to text. Screens ask GetString at set-up; nothing else reads the table.
//
// A language file is an XML document: an optional declaration, comments, and one root element of any
// name whose children are the entries. Each entry is an element of any name with a "name" attribute
// (the key); its text is the element's whole text content. Nothing else may stand among the entries,
// and a key occurs once.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pugi {
class xml_document;
}
namespace scene {
class Device;
class Engine;
} // namespace scene

namespace Velmora {

// Why a language file was refused.
enum class LanguageFileFault {
    Missing,          // no such resource or file
    NotWellFormed,    // the XML reader refused the text
    NoRootElement,    // no element at the top level
    SecondRoot,       // another element after the root
    StrayTopLevel,    // a document type, processing instruction or text outside the root
    EntryWithoutName, // an element among the entries without a "name" attribute
    StrayEntryNode,   // a comment, processing instruction or non-blank text among the entries
    DuplicateKey,     // a key given twice
};

const char* describe(LanguageFileFault fault);

struct LanguageFileError {
    LanguageFileFault fault;
    std::size_t line = 0; // 1-based; 0 when the file has no position to point at
    std::string detail;   // the XML reader's message, or the offending key or node

    // "line 4: duplicate key "youWin"" and the like, for log lines and the tool.
    std::string message() const;
};

using StringTable = std::map<std::string, std::string>;

struct ParsedLanguage {
    StringTable strings;
    std::optional<LanguageFileError> error; // set when the file was refused; `strings` is empty then
    bool ok() const { return !error.has_value(); }
};

// Reads one language file's text into `document` and its table. Used by the game and by the tool.
ParsedLanguage parseLanguageFile(std::string_view xml, pugi::xml_document& document);
ParsedLanguage parseLanguageFile(std::string_view xml);

class Localization {
  public:
    // Returned for a key the loaded file lacks.
    static constexpr const char* unknownString = "Unknown string";
    static constexpr const char* fallbackLanguage = "English";

    static StringTable CurrentLanguage;

    // One of the 44 language names; a device report outside the list counts as "Unknown".
    static std::string DetectLanguage(const scene::Device& device);
    // Fills CurrentLanguage from the device language's file, else from the English file. A broken
    // file falls back to the English file, and with no usable English file the table stays empty;
    // either way one log line tells what happened and the table counts as loaded.
    static void LoadLanguage(scene::Engine& engine);
    // The text of a key; the first call loads the language of the engine's device.
    static std::string GetString(scene::Engine& engine, const std::string& SearchString);

    // The resource path of a language's file: "Localization/German.xml".
    static std::string resourcePath(std::string_view language);
    // The refusal of the last load's first file, if any (the fallback may still have succeeded).
    static const std::optional<LanguageFileError>& lastLoadError() { return lastError_; }
    // Forgets the table so that the next request loads again (tests).
    static void reset();

  private:
    static pugi::xml_document LoadedLanguage;
    static bool LanguageLoaded;
    static std::string newbyLanguage;
    static std::optional<LanguageFileError> lastError_;
};

} // namespace Velmora
