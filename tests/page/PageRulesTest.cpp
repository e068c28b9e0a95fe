/*
 * Checks two rules of the web page against tables of strings: which paths count as relative to the
 * page, and which language a comma-separated list of browser locales selects.
 */
#include "scene/web/PageRules.h"

#include <gtest/gtest.h>

namespace {

using scene::web::isPageRelativePath;
using scene::web::languageOfLocales;

// The page's `script` parameter is fetched: only files of the site below the page may be named.
TEST(PageRulesTest, ScriptPathsStayOnTheSiteBelowThePage) {
    // Two dots inside a longer name, as in a..b, are no step upwards and pass.
    for (const char* ok : {"script.txt", "web-tests/progress.txt", "a/b/c.txt", "./x.txt", "a..b/c.txt"})
        EXPECT_TRUE(isPageRelativePath(ok)) << ok;
    // A step upwards is refused as a whole segment, also with one or both dots written as %2e in
    // either case.
    for (const char* refused :
         {"", "/etc/passwd", "//evil.example/x.txt", "https://evil.example/x.txt", "javascript:alert(1)",
          "data:text/plain,tap", "\\\\host\\x", "a\\b.txt", "../x.txt", "a/../../x.txt", "a/..",
          "%2e%2e/x.txt", "%2E./x.txt", ".%2E/x.txt", "a//b.txt", "a\nb.txt", "a\tb"})
        EXPECT_FALSE(isPageRelativePath(refused)) << refused;
}

TEST(PageRulesTest, BrowserLocalesPickTheFirstKnownLanguage) {
    struct Case {
        const char* locales;
        const char* language;
    };
    // A list without entries gives English, but one whose entries are all unknown gives Unknown.
    const Case cases[] = {{"de-DE,en", "German"},  {"xx-YY,fr-CA,en", "French"},
                          {"pt-BR", "Portuguese"}, {"", "English"},
                          {",,", "English"},       {"xx,yy", "Unknown"},
                          {"en-US", "English"},    {"uk-UA,ru", "Ukrainian"}};
    for (const Case& c : cases) EXPECT_EQ(languageOfLocales(c.locales), c.language) << c.locales;
}

} // namespace
