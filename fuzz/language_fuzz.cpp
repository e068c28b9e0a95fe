// Language files are read from assets a translator may have edited by hand: any bytes must end in
// a table or a refusal, never a crash or a table that breaks the reader's own rules.
#include "ui/Localization.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Velmora::ParsedLanguage parsed = Velmora::parseLanguageFile(text);
    if (parsed.ok() == parsed.error.has_value())
        std::abort();
    if (!parsed.ok() && !parsed.strings.empty())
        std::abort();
    // Reading the same bytes twice gives the same answer.
    const Velmora::ParsedLanguage again = Velmora::parseLanguageFile(text);
    if (again.strings != parsed.strings || again.ok() != parsed.ok())
        std::abort();
    if (!parsed.ok() && again.error->fault != parsed.error->fault)
        std::abort();
    return 0;
}
