#pragma once
// The size factor a board is scaled by: a base per k = the larger of the bottom layer's column and
// row counts, less a step for every layer above the first. Only k from 0 to 9 has an entry.
#include <array>
#include <optional>

struct SizeTable {
    static constexpr int kLargestBottom = 9;
    static constexpr std::array<float, 10> kBase = {0.0f, 0.0f, 2.9f,  1.98f, 1.49f,
                                                    1.2f, 1.0f, 0.86f, 0.75f, 0.68f};
    static constexpr std::array<float, 10> kStep = {0.0f,   0.0f,   0.117f, 0.062f, 0.035f,
                                                    0.024f, 0.018f, 0.014f, 0.011f, 0.01f};

    // l = layer count, w and h = the bottom layer's columns and rows; nullopt outside the table.
    static std::optional<float> factor(float l, float w, float h) {
        const float m = w >= h ? w : h;
        if (!(m > -1.0f && m < static_cast<float>(kLargestBottom + 1))) return std::nullopt;
        const int k = static_cast<int>(m);
        if (k < 0) return std::nullopt;
        const auto i = static_cast<std::size_t>(k);
        return kBase[i] - static_cast<float>(static_cast<int>(l) - 1) * kStep[i];
    }
};
