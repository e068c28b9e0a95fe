// The reader of one language file, on texts given directly.
#include "text/LanguageFile.h"

#include <gtest/gtest.h>

#include <string>

using text::LanguageFileFault;

namespace {
// Feeds XML texts to the language file reader and checks either the string map it returns or the
// fault and message it reports. Texts that should be accepted go through readOk, which records a
// failure along with the parser's message; broken ones call this wrapper directly and look at the
// reason. The last tests use very deep and very long input, where the reader must still give whole
// results and exact line numbers.
text::LanguageFile::Read parseLanguageFile(std::string_view xml) {
    return text::LanguageFile::read(xml);
}
} // namespace

namespace {

// Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
// After a failure the caller gets an empty map, on which at() would throw.
text::StringMap readOk(const std::string& xml) {
    const text::LanguageFile::Read parsed = parseLanguageFile(xml);
    EXPECT_TRUE(parsed.ok()) << xml << "\n" << (parsed ? std::string() : parsed.message());
    return parsed ? *parsed : text::StringMap{};
}

} // namespace

// Only the name attribute makes the key, and keys are case-sensitive: "c" and "C" are two entries.
TEST(LanguageFile, EntriesMayHaveAnyElementNameAndRootName) {
    const auto strings = readOk("<table><string name=\"a\">A</string><text name=\"b\">B</text>"
                                "<x name=\"c\">C</x><y name=\"C\">upper</y></table>");
    const text::StringMap expected{{"a", "A"}, {"b", "B"}, {"c", "C"}, {"C", "upper"}};
    EXPECT_EQ(strings, expected);
}

TEST(LanguageFile, EntryTextIsTheWholeTextContent) {
    struct Case {
        const char* entry;
        const char* text;
    };
    // Markup inside an entry vanishes but its text stays in order, and blanks are kept even when
    // they are all there is. Character references become UTF-8, and a Windows line end becomes a
    // single newline.
    const Case cases[] = {
        {"one <b>two</b> three", "one two three"},
        {"<i>deep <b>nested <u>text</u></b></i>!", "deep nested text!"},
        {"a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;", "a & b <c> \"d\" 'e'"},
        {"caf&#233; &#x4E2D;", "caf\xC3\xA9 \xE4\xB8\xAD"},
        {"<![CDATA[<raw> & more]]>", "<raw> & more"},
        {"first line\nsecond line", "first line\nsecond line"},
        {"windows\r\nline", "windows\nline"},
        {"kept<!-- a note -->together", "kepttogether"},
        {"  spaced  ", "  spaced  "},
        {"<b> </b>", " "},
        {"", ""},
    };
    for (const Case& c : cases) {
        const auto strings = readOk(std::string("<r><s name=\"k\">") + c.entry + "</s></r>");
        // Stops here if the key is missing, so that at() below cannot throw. An empty entry must
        // still be present.
        ASSERT_EQ(strings.count("k"), 1u) << c.entry;
        EXPECT_EQ(strings.at("k"), c.text) << c.entry;
    }
}

// Also covers a leading byte order mark, an attribute on the root, and a self-closed entry, which
// gives an empty string and not a missing key.
TEST(LanguageFile, DeclarationCommentsAndWhiteSpaceAroundEntriesAreAllowed) {
    const auto strings =
        readOk("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<!-- before -->\n<root lang=\"en\">\n\t<s name=\"a\">A</s>\n\n  <s name=\"b\"/>\n"
               "</root>\n<!-- after -->\n");
    const text::StringMap expected{{"a", "A"}, {"b", ""}};
    EXPECT_EQ(strings, expected);
}

TEST(LanguageFile, EachBrokenRuleHasItsOwnReason) {
    struct Case {
        const char* what;
        std::string xml;
        LanguageFileFault fault;
    };
    // Some rows pin down which fault is reported. The document type is refused as such even though
    // it declares the entity used later, and a key counts as repeated even when the two elements
    // have different names.
    const Case cases[] = {
        {"unclosed element", "<r><s name=\"a\">x</r>", LanguageFileFault::NotWellFormed},
        {"undefined entity", "<r><s name=\"a\">a&nbsp;b</s></r>", LanguageFileFault::NotWellFormed},
        {"bare ampersand", "<r><s name=\"a\">Tom & Jerry</s></r>", LanguageFileFault::NotWellFormed},
        {"reference to NUL", "<r><s name=\"a\">&#0;</s></r>", LanguageFileFault::NotWellFormed},
        {"late declaration", "<r/><?xml version=\"1.0\"?>", LanguageFileFault::NotWellFormed},
        {"attribute twice", "<r><s name=\"a\" name=\"b\">x</s></r>", LanguageFileFault::NotWellFormed},
        {"invalid UTF-8", "<r><s name=\"a\">\xC3(</s></r>", LanguageFileFault::NotWellFormed},
        {"empty text", "", LanguageFileFault::NoRootElement},
        {"comment only", "<?xml version=\"1.0\"?><!-- nothing -->", LanguageFileFault::NoRootElement},
        {"two roots", "<r><s name=\"a\">x</s></r><r/>", LanguageFileFault::SecondRoot},
        {"text before root", "hello<r/>", LanguageFileFault::StrayTopLevel},
        {"text after root", "<r/>hello", LanguageFileFault::StrayTopLevel},
        {"document type", "<!DOCTYPE r [<!ENTITY e \"x\">]><r><s name=\"a\">&e;</s></r>",
         LanguageFileFault::StrayTopLevel},
        {"instruction outside", "<?style x?><r/>", LanguageFileFault::StrayTopLevel},
        {"entry without name", "<r><s name=\"a\">x</s><s key=\"b\">y</s></r>",
         LanguageFileFault::EntryWithoutName},
        {"comment among entries", "<r><!-- note --><s name=\"a\">x</s></r>",
         LanguageFileFault::StrayEntryNode},
        {"instruction among entries", "<r><?pi?><s name=\"a\">x</s></r>", LanguageFileFault::StrayEntryNode},
        {"text among entries", "<r>loose<s name=\"a\">x</s></r>", LanguageFileFault::StrayEntryNode},
        {"CDATA among entries", "<r><![CDATA[x]]><s name=\"a\">x</s></r>", LanguageFileFault::StrayEntryNode},
        {"key twice", "<r><s name=\"a\">x</s><t name=\"a\">y</t></r>", LanguageFileFault::DuplicateKey},
    };
    for (const Case& c : cases) {
        const text::LanguageFile::Read parsed = parseLanguageFile(c.xml);
        // The reason is only read once the parse is known to have failed.
        ASSERT_FALSE(parsed.ok()) << c.what;
        EXPECT_EQ(parsed.reason(), c.fault) << c.what << ": " << parsed.message();
    }
}

TEST(LanguageFile, ErrorNamesTheLineOfTheFirstOffendingNode) {
    const text::LanguageFile::Read parsed = parseLanguageFile(
        "<r>\n<s name=\"a\">x</s>\n<s name=\"b\">y</s>\n<s name=\"a\">z</s>\n<s>no key</s>\n</r>");
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.reason(), LanguageFileFault::DuplicateKey);
    EXPECT_TRUE(parsed.message().starts_with("line " + std::to_string(4u) + ": ")) << parsed.message();
    EXPECT_NE(parsed.message().find("line 4"), std::string::npos);
    EXPECT_TRUE(parsed.message().ends_with("(a)")) << parsed.message();
}

// A reader that called itself for each level would need 200000 nested calls here and could
// overflow the stack.
TEST(LanguageFile, DeepNestingIsReadWithoutRecursion) {
    constexpr int depth = 200000;
    std::string xml = "<r><s name=\"k\">";
    for (int i = 0; i < depth; ++i) xml += "<b>";
    xml += "x";
    for (int i = 0; i < depth; ++i) xml += "</b>";
    xml += "</s></r>";
    const auto strings = readOk(xml);
    EXPECT_EQ(strings.at("k"), "x");
}

namespace {

// Many entries, one per line, then `tail` on the line after them.
std::string manyEntries(int count, const std::string& tail) {
    std::string xml = "<r>\n";
    for (int i = 0; i < count; ++i)
        xml += "<s name=\"k" + std::to_string(i) + "\">text " + std::to_string(i) + "</s>\n";
    return xml + tail + "\n</r>";
}

} // namespace

TEST(LanguageFile, LargeFilesAreReadWholeAndTheirErrorsPlacedOnTheRightLine) {
    constexpr int kEntries = 20000;
    // The empty tail leaves a blank line before the closing tag, which is allowed between entries.
    const auto strings = readOk(manyEntries(kEntries, ""));
    EXPECT_EQ(strings.size(), static_cast<std::size_t>(kEntries));
    EXPECT_EQ(strings.at("k19999"), "text 19999");

    const auto late = parseLanguageFile(manyEntries(kEntries, "<s name=\"k7\">again</s>"));
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(late.reason(), LanguageFileFault::DuplicateKey);
    EXPECT_TRUE(
        late.message().starts_with("line " + std::to_string(static_cast<std::size_t>(kEntries + 2)) + ": "))
        << late.message();

    std::string attributes;
    // Attributes other than the name are accepted and ignored. With 20000 of them, a duplicate
    // check that compared every pair would need about 200 million comparisons.
    for (int i = 0; i < kEntries; ++i) attributes += " a" + std::to_string(i) + "=\"\"";
    EXPECT_EQ(readOk("<r><s name=\"k\"" + attributes + ">x</s></r>").at("k"), "x");
    const auto twice = parseLanguageFile("<r>\n<s name=\"k\"" + attributes + " a0=\"again\">x</s></r>");
    ASSERT_FALSE(twice.ok());
    EXPECT_EQ(twice.reason(), LanguageFileFault::NotWellFormed);
    EXPECT_TRUE(twice.message().ends_with("(attribute given twice)")) << twice.message();
    EXPECT_TRUE(twice.message().starts_with("line " + std::to_string(2u) + ": ")) << twice.message();
}
