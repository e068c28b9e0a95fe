/*
 * Decodes the stream's scalars, strings and characters from a view, moving one shared offset
 * forward. Each read goes through need(), which throws before any byte past the end is touched, so
 * the offset never exceeds the size. Wider integers are assembled from u8() calls, and both text
 * reads end in a UTF-8 check.
 */
#include "state/nrbf/ByteReader.h"

#include "state/nrbf/ReadError.h"

#include "base/Utf8.h"

namespace nrbf {

void ByteReader::need(std::size_t count) const {
    // Compares with what is left instead of adding count to the offset, so a huge count cannot
    // wrap around.
    if (count > remaining()) {
        throw ReadError(ReadFailure::Truncated, "needs " + std::to_string(count) + " bytes at offset " +
                                                    std::to_string(pos_) + ", " +
                                                    std::to_string(remaining()) + " left");
    }
}

std::uint8_t ByteReader::u8() {
    need(1);
    return static_cast<std::uint8_t>(bytes_[pos_++]);
}

std::uint16_t ByteReader::u16() {
    // Checks the whole width first, so a short read throws with the offset unmoved.
    need(2);
    std::uint16_t v = 0;
    for (int i = 0; i < 2; ++i) v = static_cast<std::uint16_t>(v | (std::uint16_t{u8()} << (8 * i)));
    return v;
}

std::uint32_t ByteReader::u32() {
    need(4);
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{u8()} << (8 * i);
    return v;
}

std::uint64_t ByteReader::u64() {
    need(8);
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= std::uint64_t{u8()} << (8 * i);
    return v;
}

std::string ByteReader::bytes(std::size_t count) {
    need(count);
    std::string out(bytes_.substr(pos_, count));
    pos_ += count;
    return out;
}

std::string ByteReader::lengthPrefixedString() {
    // Kept so that errors name the start of the length, not the place where reading stopped.
    const std::size_t start = pos_;
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
        const std::uint8_t b = u8();
        if (i == 4) {
            // The fifth byte carries the top bits of a 31-bit length; its high five bits must be clear.
            if (b & 0xF8) {
                throw ReadError(ReadFailure::BadLength,
                                "string length overflows at offset " + std::to_string(start));
            }
            length |= std::uint32_t{b} << 28;
            break;
        }
        // Low groups come first: bytes AC 02 give 0x2C + (2 << 7) = 300.
        length |= std::uint32_t{b & 0x7Fu} << (7 * i);
        if (!(b & 0x80)) break;
    }
    if (length > remaining()) {
        throw ReadError(ReadFailure::Truncated, "string of " + std::to_string(length) + " bytes at offset " +
                                                    std::to_string(start) + ", " +
                                                    std::to_string(remaining()) + " left");
    }
    std::string text = bytes(length);
    if (!base::isValidUtf8(text))
        throw ReadError(ReadFailure::BadString,
                        "string at offset " + std::to_string(start) + " is not UTF-8");
    return text;
}

std::string ByteReader::utf8Char() {
    const std::size_t start = pos_;
    const std::uint8_t lead = u8();
    std::size_t extra = 0;
    // The lead byte alone fixes how many bytes follow; a continuation byte (80 to BF) cannot start
    // a character and is refused.
    if (lead < 0x80)
        extra = 0;
    else if ((lead & 0xE0) == 0xC0)
        extra = 1;
    else if ((lead & 0xF0) == 0xE0)
        extra = 2;
    else if ((lead & 0xF8) == 0xF0)
        extra = 3;
    else
        throw ReadError(ReadFailure::BadString, "char at offset " + std::to_string(start) + " is not UTF-8");
    std::string text(1, static_cast<char>(lead));
    text += bytes(extra);
    if (!base::isValidUtf8(text))
        throw ReadError(ReadFailure::BadString, "char at offset " + std::to_string(start) + " is not UTF-8");
    return text;
}

} // namespace nrbf
