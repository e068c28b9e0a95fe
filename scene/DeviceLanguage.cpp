// Device locale to language name. The mapping table is documented in docs/languages.md.
#include "scene/Device.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

namespace scene {

namespace {

// The answer for empty, malformed and unlisted locales. It is spelled as in languageNames, so
// callers can look it up there.
constexpr std::string_view unknown = "Unknown";

// ISO 639 codes (two-letter, a few three-letter and retired ones) to language names. Chinese is
// decided by script and region, in chineseFor.
constexpr std::pair<std::string_view, std::string_view> codes[]{
    {"af", "Afrikaans"},     {"afr", "Afrikaans"},    {"ar", "Arabic"},        {"ara", "Arabic"},
    {"eu", "Basque"},        {"eus", "Basque"},       {"be", "Belarusian"},    {"bel", "Belarusian"},
    {"bg", "Bulgarian"},     {"bul", "Bulgarian"},    {"ca", "Catalan"},       {"cat", "Catalan"},
    {"cs", "Czech"},         {"ces", "Czech"},        {"da", "Danish"},        {"dan", "Danish"},
    {"nl", "Dutch"},         {"nld", "Dutch"},        {"en", "English"},       {"eng", "English"},
    {"et", "Estonian"},      {"est", "Estonian"},     {"fo", "Faroese"},       {"fi", "Finnish"},
    {"fr", "French"},        {"fra", "French"},       {"de", "German"},        {"deu", "German"},
    {"el", "Greek"},         {"ell", "Greek"},        {"he", "Hebrew"},        {"iw", "Hebrew"},
    {"hu", "Hungarian"},     {"is", "Icelandic"},     {"id", "Indonesian"},    {"in", "Indonesian"},
    {"it", "Italian"},       {"ita", "Italian"},      {"ja", "Japanese"},      {"jpn", "Japanese"},
    {"ko", "Korean"},        {"kor", "Korean"},       {"lv", "Latvian"},       {"lt", "Lithuanian"},
    {"no", "Norwegian"},     {"nb", "Norwegian"},     {"nn", "Norwegian"},     {"pl", "Polish"},
    {"pt", "Portuguese"},    {"ro", "Romanian"},      {"mo", "Romanian"},      {"ru", "Russian"},
    {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sh", "SerboCroatian"},
    {"sk", "Slovak"},        {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},
    {"th", "Thai"},          {"tr", "Turkish"},       {"uk", "Ukrainian"},     {"vi", "Vietnamese"},
    {"hi", "Hindi"},         {"hin", "Hindi"},
};

// Works byte by byte. The lambda takes unsigned char because std::tolower is undefined for
// negative values, which a plain char above 127 can be.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The empty test matters: all_of is true for an empty range, so an empty part would otherwise pass
// as letters.
bool isAlpha(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalpha(c); });
}

bool isDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Expects lower-case input, as the splitting in languageFromLocale gives it. The script outranks
// the region: zh-Hant-CN is ChineseTraditional although cn alone means ChineseSimplified.
std::string chineseFor(std::string_view script, std::string_view region) {
    if (script == "hans") return "ChineseSimplified";
    if (script == "hant") return "ChineseTraditional";
    if (region == "cn" || region == "sg" || region == "my") return "ChineseSimplified";
    if (region == "tw" || region == "hk" || region == "mo") return "ChineseTraditional";
    // Neither part settles it, as with a bare "zh", so the general name is used.
    return "Chinese";
}

} // namespace

// Built on the first call and kept for the rest of the program, so the reference can be held.
// Every name that the code table and chineseFor can give must be listed here; that way a result
// passed back to languageFromLocale returns unchanged.
const std::vector<std::string>& languageNames() {
    static const std::vector<std::string> names{"Afrikaans",
                                                "Arabic",
                                                "Basque",
                                                "Belarusian",
                                                "Bulgarian",
                                                "Catalan",
                                                "Chinese",
                                                "Czech",
                                                "Danish",
                                                "Dutch",
                                                "English",
                                                "Estonian",
                                                "Faroese",
                                                "Finnish",
                                                "French",
                                                "German",
                                                "Greek",
                                                "Hebrew",
                                                "Hungarian",
                                                "Icelandic",
                                                "Indonesian",
                                                "Italian",
                                                "Japanese",
                                                "Korean",
                                                "Latvian",
                                                "Lithuanian",
                                                "Norwegian",
                                                "Polish",
                                                "Portuguese",
                                                "Romanian",
                                                "Russian",
                                                "SerboCroatian",
                                                "Slovak",
                                                "Slovenian",
                                                "Spanish",
                                                "Swedish",
                                                "Thai",
                                                "Turkish",
                                                "Ukrainian",
                                                "Vietnamese",
                                                "ChineseSimplified",
                                                "ChineseTraditional",
                                                "Hindi",
                                                "Unknown"};
    return names;
}

// Tries the text as a language name first, then as a locale tag. "pt_BR.UTF-8" matches no name, is
// cut to "pt_BR", splits into "pt" and "br", and the table turns "pt" into Portuguese. The order
// matters: a name such as "German" is too long for a language code and would end as Unknown.
std::string languageFromLocale(const std::string& locale) {
    // A view into the caller's string, trimmed without copying. With no colon, find gives npos and
    // substr keeps the whole text.
    std::string_view text = locale;
    // A preference list ("de:en") names its first choice first.
    text = text.substr(0, text.find(':'));
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);

    // Already a language name ("German", "chinesesimplified").
    const std::string folded = lower(text);
    // Ignores case but returns the list's own spelling. The whole text has to match, so
    // "German.UTF-8" is not taken as a name.
    for (const std::string& name : languageNames())
        if (lower(name) == folded) return name;

    // language[_-]Script[_-]REGION, then ".charset" and "@modifier", both of no interest here.
    std::string_view tag = text.substr(0, text.find_first_of(".@"));
    // Owns the lower-case pieces. script and region below are views into them, so this vector must
    // not change once they are set.
    std::vector<std::string> parts;
    // "zh-Hant-TW" gives "zh", "hant", "tw". A trailing separator adds nothing, while a doubled
    // one leaves an empty piece that fits neither test below and is passed over.
    while (!tag.empty()) {
        const std::size_t cut = tag.find_first_of("_-");
        parts.push_back(lower(tag.substr(0, cut)));
        tag = cut == std::string_view::npos ? std::string_view{} : tag.substr(cut + 1);
    }
    // Only two or three letters can be a language code. This turns away the "C" and "POSIX"
    // locales, an empty text and a tag that starts with a separator.
    if (parts.empty() || !isAlpha(parts[0]) || parts[0].size() < 2 || parts[0].size() > 3)
        return std::string(unknown);

    std::string_view script;
    std::string_view region;
    // Sorts the remaining pieces by shape: four letters are a script, two letters or three digits
    // a region, as in "es-419". A script counts only before the region, the first of each wins,
    // and other pieces are ignored.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (script.empty() && region.empty() && part.size() == 4 && isAlpha(part))
            script = part;
        else if (region.empty() &&
                 ((part.size() == 2 && isAlpha(part)) || (part.size() == 3 && isDigits(part))))
            region = part;
    }

    const std::string& language = parts[0];
    // Chinese has no row in the table, so it must be handled before the search. It is also the one
    // language for which script and region make a difference.
    if (language == "zh" || language == "zho" || language == "chi") return chineseFor(script, region);
    // The first equal code wins. The comparison is exact, so the table's codes have to be lower
    // case like the pieces.
    for (const auto& [code, name] : codes)
        if (code == language) return std::string(name);
    // A well-formed code without a row, such as "sw", ends here.
    return std::string(unknown);
}

} // namespace scene
