#pragma once
// A bounds-checked little-endian cursor over the bytes of a stream. Every read that would pass the end
// throws ReadError(Truncated); nothing is allocated for a length before its bytes are known to exist.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace nrbf {

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return bytes_.size() - pos_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::uint64_t u64();
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    // Raw bytes, checked against what is left before anything is copied.
    std::string bytes(std::size_t count);
    // LengthPrefixedString: 7-bit groups, at most five bytes, then that many UTF-8 bytes.
    std::string lengthPrefixedString();
    // One UTF-8 encoded character (the format's Char).
    std::string utf8Char();

private:
    void need(std::size_t count) const;
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

} // namespace nrbf
