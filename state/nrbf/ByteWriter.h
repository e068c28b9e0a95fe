#pragma once
// Little-endian output of the format's scalar fields and length-prefixed strings.
#include <cstdint>
#include <string>
#include <string_view>

namespace nrbf {

class ByteWriter {
public:
    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void u64(std::uint64_t v);
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f32(float v);
    void raw(std::string_view bytes) { out_.append(bytes); }
    // Length in 7-bit groups (low first, high bit = more follows), then the UTF-8 bytes.
    void lengthPrefixedString(std::string_view text);

    const std::string& bytes() const { return out_; }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

} // namespace nrbf
