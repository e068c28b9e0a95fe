#pragma once
// The reader of one language file. A language file is an XML document: an optional declaration,
// comments, and one root element of any name whose children are the entries. Each entry is an
// element of any name with a "name" attribute (the key); its text is the element's whole text
// content. Nothing else may stand among the entries, and a key occurs once.
#include "base/Result.h"

#include <map>
#include <string>
#include <string_view>

namespace text {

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

// Text key to text.
using StringMap = std::map<std::string, std::string>;

class LanguageFile {
public:
    using Read = base::Result<StringMap, LanguageFileFault>;

    // The entries, or the fault with a message such as "line 4: duplicate key (youWin)": the line
    // (1-based) when the file has a position to point at, then the reason, then the XML reader's
    // message or the offending key or node. Used by the game and by the tool.
    static Read read(std::string_view xml);

    static const char* describe(LanguageFileFault fault);
    // "line 4: duplicate key (youWin)" from its parts; line 0 and an empty detail are left out.
    static std::string message(LanguageFileFault fault, std::size_t line, std::string_view detail);
};

} // namespace text
