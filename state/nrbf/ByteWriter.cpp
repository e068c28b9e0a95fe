/*
 * Appends values to one growing buffer, lowest byte first, with every multi-byte field reduced to
 * u8() calls.
 */
#include "state/nrbf/ByteWriter.h"

#include <bit>
#include <stdexcept>

namespace nrbf {

void ByteWriter::u16(std::uint16_t v) {
    for (int i = 0; i < 2; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
}

void ByteWriter::u32(std::uint32_t v) {
    // 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
}

void ByteWriter::u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
}

void ByteWriter::f32(float v) {
    u32(std::bit_cast<std::uint32_t>(v));
}

void ByteWriter::lengthPrefixedString(std::string_view text) {
    // Keeps the length within 31 bits, so it needs at most five groups.
    if (text.size() > 0x7FFFFFFFu) throw std::length_error("string too long for the format");
    auto length = static_cast<std::uint32_t>(text.size());
    // The body runs at least once, so an empty text still writes its single 0 length byte; 300
    // writes AC 02.
    do {
        std::uint8_t b = length & 0x7Fu;
        length >>= 7;
        if (length) b |= 0x80u;
        u8(b);
    } while (length);
    raw(text);
}

} // namespace nrbf
