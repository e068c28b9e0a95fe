/*
 * Turns the XML text of one language file into a map from key to text, or into a fault with a
 * one-line message. The text is parsed once with pugixml; a walk over the top level then checks
 * what stands outside the root and hands the root to a second walk that fills the map entry by
 * entry. The first refusal ends both walks and travels up as a value holding fault, line and
 * detail, and the half-filled map is dropped with it. Line numbers come from byte offsets into the
 * same text, so the parser and the line counter must be given identical bytes.
 */
#include "text/LanguageFile.h"

#include "scene/Utf8.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace text {

const char* LanguageFile::describe(LanguageFileFault fault) {
    switch (fault) {
    case LanguageFileFault::Missing:
        return "file missing";
    case LanguageFileFault::NotWellFormed:
        return "not well-formed XML";
    case LanguageFileFault::NoRootElement:
        return "no root element";
    case LanguageFileFault::SecondRoot:
        return "a second root element";
    case LanguageFileFault::StrayTopLevel:
        return "only a declaration and comments may stand outside the root";
    case LanguageFileFault::EntryWithoutName:
        return "an entry without a \"name\" attribute";
    case LanguageFileFault::StrayEntryNode:
        return "only entries may stand inside the root";
    case LanguageFileFault::DuplicateKey:
        return "duplicate key";
    }
    // The switch has no default, so a compiler that checks enum switches can point at a fault
    // added without a sentence. This return is reached only by a value outside the enum.
    return "unknown fault";
}

std::string LanguageFile::message(LanguageFileFault fault, std::size_t line, std::string_view detail) {
    std::string out;
    if (line > 0) out = "line " + std::to_string(line) + ": ";
    out += describe(fault);
    if (!detail.empty()) out += " (" + std::string(detail) + ")";
    return out;
}

namespace {

// A refusal found while reading: where and why.
struct LanguageFileError {
    LanguageFileFault fault;
    // 0 means no position is known; message() then leaves the line out.
    std::size_t line = 0;
    // An owned copy, because the offending key is a local of readEntries and is gone once the
    // error has been returned.
    std::string detail;
};

// The parser's offsets count the byte order mark too, so the check for a declaration at the start
// has to add its three bytes.
std::size_t bomSize(std::string_view xml) {
    return xml.starts_with("\xEF\xBB\xBF") ? 3 : 0;
}

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Empty text counts as blank, since all_of holds for an empty range.
bool isBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), isXmlSpace);
}

std::size_t lineAt(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<std::size_t>(
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

std::size_t lineOf(std::string_view text, const pugi::xml_node& node) {
    const std::ptrdiff_t offset = node.offset_debug();
    return offset < 0 ? 0 : lineAt(text, static_cast<std::size_t>(offset));
}

// The characters XML 1.0 allows: of the control characters below 0x20 only tab, line feed and
// carriage return, no surrogates, and nothing above 0x10FFFF.
bool validCodePoint(std::uint32_t c) {
    if (c == 0x9 || c == 0xA || c == 0xD) return true;
    if (c < 0x20) return false;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

// Takes the reference without its "&" and ";". Only XML's five predefined names pass, which is
// enough because readDocument refuses a document type, the place where others could be declared.
bool validReference(std::string_view name) {
    if (name == "lt" || name == "gt" || name == "amp" || name == "apos" || name == "quot") return true;
    if (name.size() < 2 || name[0] != '#') return false;
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    // Eight digits at most keep the value within 32 bits: hex reaches 0xFFFFFFFF and decimal
    // 99999999. With more, the sum could wrap round to a code point that looks valid.
    if (digits.empty() || digits.size() > 8) return false;
    std::uint32_t value = 0;
    for (char ch : digits) {
        std::uint32_t d;
        if (ch >= '0' && ch <= '9')
            d = static_cast<std::uint32_t>(ch - '0');
        else if (hex && ch >= 'a' && ch <= 'f')
            d = static_cast<std::uint32_t>(ch - 'a' + 10);
        else if (hex && ch >= 'A' && ch <= 'F')
            d = static_cast<std::uint32_t>(ch - 'A' + 10);
        else
            return false;
        // For "#x41" this runs 0 * 16 + 4 = 4, then 4 * 16 + 1 = 65, the letter A.
        value = value * (hex ? 16u : 10u) + d;
    }
    return validCodePoint(value);
}

// The XML reader leaves an unknown reference such as "&nbsp;" or a bare "&" in the text as it
// stands; XML calls that malformed, and on screen it would show as code. Returns the offset of
// the first such "&" outside comments, CDATA sections and processing instructions.
std::optional<std::size_t> firstBadReference(std::string_view xml) {
    constexpr std::size_t longestName = 10; // "#x0010FFFF"
    std::size_t i = 0;
    // Moves just past the closing mark, or to the end of the text when there is none, which ends
    // the loop.
    auto skipTo = [&](std::string_view close) {
        const std::size_t end = xml.find(close, i);
        i = end == std::string_view::npos ? xml.size() : end + close.size();
    };
    while (i < xml.size()) {
        const std::string_view rest = xml.substr(i);
        if (rest.starts_with("<!--")) {
            skipTo("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            skipTo("]]>");
        } else if (rest.starts_with("<?")) {
            skipTo("?>");
        } else if (xml[i] == '&') {
            // The index counts from the "&", so it is one more than the name's length: "&amp;" has
            // its semicolon at 4 and a name of 3. Hence the limit of longestName + 1.
            const std::size_t semicolon = rest.find(';');
            if (semicolon == std::string_view::npos || semicolon > longestName + 1 ||
                !validReference(rest.substr(1, semicolon - 1)))
                return i;
            i += semicolon + 1;
        } else {
            ++i;
        }
    }
    return std::nullopt;
}

// Whole text content in document order; iterative, so that deep nesting cannot exhaust the stack.
std::string textContent(const pugi::xml_node& entry) {
    std::string out;
    pugi::xml_node node = entry.first_child();
    while (node) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) out += node.value();
        if (node.type() == pugi::node_element && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != entry && !node.next_sibling()) node = node.parent();
        // Back at the entry, the walk is over; going on to its sibling would add the next entry's
        // text to this one.
        if (node == entry) break;
        node = node.next_sibling();
    }
    return out;
}

// One pass over the attributes, so that an element with a great many stays linear.
bool hasDuplicateAttribute(const pugi::xml_node& element) {
    // The views point at names held by the document, which outlives this set.
    std::unordered_set<std::string_view> seen;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
        if (!seen.insert(a.name()).second) return true;
    return false;
}

std::optional<LanguageFileError> readEntries(std::string_view xml, const pugi::xml_node& root,
                                             StringMap& strings) {
    for (pugi::xml_node node : root.children()) {
        switch (node.type()) {
        case pugi::node_element: {
            // Counted only for an error: counting lines for every entry would make the read quadratic.
            const auto line = [&] { return lineOf(xml, node); };
            // Comes before the lookup of "name", because pugixml accepts a repeated attribute and
            // the lookup would quietly take the first.
            if (hasDuplicateAttribute(node))
                return LanguageFileError{LanguageFileFault::NotWellFormed, line(), "attribute given twice"};
            const pugi::xml_attribute name = node.attribute("name");
            if (!name) return LanguageFileError{LanguageFileFault::EntryWithoutName, line(), node.name()};
            std::string key = name.value();
            std::string text = textContent(node);
            // pugixml does not validate UTF-8 input, so bad bytes would otherwise reach the map.
            if (!scene::isValidUtf8(key) || !scene::isValidUtf8(text))
                return LanguageFileError{LanguageFileFault::NotWellFormed, line(), "invalid UTF-8"};
            // Tested before emplace, which would keep the earlier text without complaint, and
            // while the key is still whole for the message.
            if (strings.contains(key)) return LanguageFileError{LanguageFileFault::DuplicateKey, line(), key};
            strings.emplace(std::move(key), std::move(text));
            break;
        }
        case pugi::node_pcdata:
        case pugi::node_cdata:
            // Line breaks and indentation between entries arrive as text nodes and are let
            // through.
            if (!isBlank(node.value()))
                return LanguageFileError{LanguageFileFault::StrayEntryNode, lineOf(xml, node), "text"};
            break;
        case pugi::node_comment:
            return LanguageFileError{LanguageFileFault::StrayEntryNode, lineOf(xml, node), "comment"};
        default:
            return LanguageFileError{LanguageFileFault::StrayEntryNode, lineOf(xml, node),
                                     "processing instruction"};
        }
    }
    return std::nullopt;
}

std::optional<LanguageFileError> readDocument(std::string_view xml, const pugi::xml_document& document,
                                              StringMap& strings) {
    bool rootSeen = false;
    for (pugi::xml_node node : document.children()) {
        switch (node.type()) {
        case pugi::node_declaration:
            // XML allows the declaration only at the very start (after a byte order mark); the
            // reader places the node at its name, just after "<?".
            if (node != document.first_child() ||
                node.offset_debug() != static_cast<std::ptrdiff_t>(bomSize(xml) + 2))
                return LanguageFileError{LanguageFileFault::NotWellFormed, lineOf(xml, node),
                                         "declaration not at the start"};
            break;
        case pugi::node_comment:
            break;
        case pugi::node_pcdata:
        case pugi::node_cdata:
            if (!isBlank(node.value()))
                return LanguageFileError{LanguageFileFault::StrayTopLevel, lineOf(xml, node), "text"};
            break;
        case pugi::node_element:
            if (rootSeen)
                return LanguageFileError{LanguageFileFault::SecondRoot, lineOf(xml, node), node.name()};
            rootSeen = true;
            // Entries read before a fault stay in the map, so the caller must not use it after an
            // error.
            if (auto error = readEntries(xml, node, strings)) return error;
            break;
        case pugi::node_doctype:
            return LanguageFileError{LanguageFileFault::StrayTopLevel, lineOf(xml, node), "document type"};
        default:
            return LanguageFileError{LanguageFileFault::StrayTopLevel, lineOf(xml, node),
                                     "processing instruction"};
        }
    }
    // Empty input also ends here, since parse_fragment lets the parser accept a text without a
    // root.
    if (!rootSeen) return LanguageFileError{LanguageFileFault::NoRootElement, 0, {}};
    // Scans the raw text, because the parsed tree no longer tells a bare "&" from a correctly
    // written "&amp;".
    if (const auto bad = firstBadReference(xml))
        return LanguageFileError{LanguageFileFault::NotWellFormed, lineAt(xml, *bad), "undefined reference"};
    return std::nullopt;
}

} // namespace

LanguageFile::Read LanguageFile::read(std::string_view xml) {
    // Every node kind is kept so that the structure check sees what the file really holds.
    constexpr unsigned options = pugi::parse_full | pugi::parse_ws_pcdata | pugi::parse_fragment;
    pugi::xml_document document;
    // The encoding is fixed rather than detected, so no conversion shifts the offsets away from
    // the bytes of the input.
    const pugi::xml_parse_result result =
        document.load_buffer(xml.data(), xml.size(), options, pugi::encoding_utf8);
    std::optional<LanguageFileError> error;
    StringMap strings;
    if (!result) {
        error = LanguageFileError{
            LanguageFileFault::NotWellFormed,
            lineAt(xml, static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0))),
            result.description()};
    } else {
        error = readDocument(xml, document, strings);
    }
    if (error) return Read::fail(error->fault, message(error->fault, error->line, error->detail));
    return strings;
}

} // namespace text
