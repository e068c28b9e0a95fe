// Language files are read from assets a translator may have edited by hand: any bytes must end in
// a table or a refusal, never a crash.
#include "text/LanguageFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const text::LanguageFile::Read read = text::LanguageFile::read(text);
    if (!read && read.message().empty()) std::abort();
    // Reading the same bytes twice gives the same answer.
    const text::LanguageFile::Read again = text::LanguageFile::read(text);
    if (again.ok() != read.ok()) std::abort();
    if (read.ok() && *again != *read) std::abort();
    if (!read.ok() && (again.reason() != read.reason() || again.message() != read.message())) std::abort();
    return 0;
}
