#pragma once
// How faces are dealt: pairs of random faces (1 to 38 double-sided, 1 to 19 single-sided), then a
// Sattolo shuffle, which always yields a single cycle (no element keeps its place). `draw(lo, hi)`
// returns a uniform integer in [lo, hi); the game passes its shared generator, the bot its own.
#include <utility>
#include <vector>

class FaceDeal {
public:
    static constexpr int kDualFaces = 38;
    static constexpr int kSingleFaces = 19;
    static int faceCount(bool singleSided) { return singleSided ? kSingleFaces : kDualFaces; }

    template <class Draw> static void sattolo(std::vector<int>& values, Draw&& draw) {
        for (int i = static_cast<int>(values.size()) - 1; i >= 1; --i) {
            const int r = draw(0, i);
            std::swap(values[static_cast<std::size_t>(i)], values[static_cast<std::size_t>(r)]);
        }
    }

    // `count` faces, equal in consecutive pairs; `onFace` sees each drawn face. An odd count leaves
    // the last tile without a face (0), so callers refuse odd counts first.
    template <class Draw, class OnFace>
    static std::vector<int> pairs(int count, bool singleSided, Draw&& draw, OnFace&& onFace) {
        std::vector<int> faces(count > 0 ? static_cast<std::size_t>(count) : 0, 0);
        for (int i = 0; i + 1 < count; i += 2) {
            const int face = draw(1, faceCount(singleSided) + 1);
            onFace(face);
            faces[static_cast<std::size_t>(i)] = face;
            faces[static_cast<std::size_t>(i) + 1] = face;
        }
        return faces;
    }

    // Pairs, then the shuffle, drawing in the order a board build draws.
    template <class Draw, class OnFace>
    static std::vector<int> deal(int count, bool singleSided, Draw&& draw, OnFace&& onFace) {
        std::vector<int> faces = pairs(count, singleSided, draw, onFace);
        sattolo(faces, draw);
        return faces;
    }
};
