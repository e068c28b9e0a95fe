// Device locales onto the 44 language names.
#include "scene/Device.h"

#include <gtest/gtest.h>

#include <set>

// Runs a table of locale spellings through languageFromLocale, then checks the list of names that
// it maps onto. Each failure prints the locale in quotes, so that blanks and the empty string can
// be seen.
TEST(DeviceLanguage, LocalesMapOntoLanguageNames) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // Case, separator, encoding and modifier make no difference. For Chinese the script outranks
    // the region: "zh-Hant-CN" is traditional and "zh-Hans-HK" simplified, while the region
    // decides when no script is given. A three-letter code is not cut to two, so "fil_PH" stays
    // unknown instead of matching "fi".
    const Case cases[] = {
        {"en", "English"},
        {"en_US.UTF-8", "English"},
        {"pt_BR.UTF-8", "Portuguese"},
        {"pt-PT", "Portuguese"},
        {"de-DE", "German"},
        {"DE_at", "German"},
        {"fr_CA.ISO-8859-1@euro", "French"},
        {"ru_RU.KOI8-R", "Russian"},
        {"uk_UA", "Ukrainian"},
        {"tr_TR.UTF-8", "Turkish"},
        {"es-419", "Spanish"},
        {"nb_NO", "Norwegian"},
        {"nn", "Norwegian"},
        {"iw_IL", "Hebrew"},
        {"in_ID", "Indonesian"},
        {"hi_IN", "Hindi"},
        {"sr_RS@latin", "SerboCroatian"},
        {"sr-Latn-RS", "SerboCroatian"},
        {"hr_HR", "SerboCroatian"},
        {"bs", "SerboCroatian"},
        {"zh", "Chinese"},
        {"zh_TW", "ChineseTraditional"},
        {"zh_HK.UTF-8", "ChineseTraditional"},
        {"zh-Hant", "ChineseTraditional"},
        {"zh-Hant-CN", "ChineseTraditional"},
        {"zh_CN.GB2312", "ChineseSimplified"},
        {"zh-Hans", "ChineseSimplified"},
        {"zh-Hans-HK", "ChineseSimplified"},
        {"zh_SG", "ChineseSimplified"},
        {"de:en", "German"},
        {" it_IT ", "Italian"},
        {"German", "German"},
        {"serbocroatian", "SerboCroatian"},
        {"ChineseSimplified", "ChineseSimplified"},
        {"C", "Unknown"},
        {"C.UTF-8", "Unknown"},
        {"POSIX", "Unknown"},
        {"", "Unknown"},
        {"xx_YY", "Unknown"},
        {"fil_PH", "Unknown"},
        {"e", "Unknown"},
        {"12", "Unknown"},
        {"../English", "Unknown"},
        {"Unknown", "Unknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scene::languageFromLocale(c.locale), c.language) << '"' << c.locale << '"';
}

// "Unknown" counts among the 44 and stands last.
TEST(DeviceLanguage, TheFortyFourNamesAreDistinctAndEachMapsToItself) {
    const auto& names = scene::languageNames();
    ASSERT_EQ(names.size(), 44u);
    // A set drops duplicates, so equal sizes prove that the names are distinct.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(names.back(), "Unknown");
    for (const std::string& name : names) EXPECT_EQ(scene::languageFromLocale(name), name);
}
