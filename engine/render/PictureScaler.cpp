/*
 * Resamples a rectangle of an RGBA picture in two passes, across and then down. For each axis a
 * table first lists which texels feed each output pixel and with what weights. Source rows are
 * then narrowed to the output width on demand and kept in a small ring, and each output row mixes
 * a few of them. Colours stay multiplied by alpha through both passes and are divided back only
 * when the output bytes are written.
 */
#include "engine/render/PictureScaler.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

constexpr int kMaxSide = 16384;

// Red, green, blue and alpha, worked on as one (vector instructions where the processor has them).
typedef float Pixel __attribute__((vector_size(16)));

// The texels one output pixel is made of along one axis, and how much each counts.
struct Taps {
    std::vector<int> first;   // per output pixel, its first texel
    std::vector<int> count;   // per output pixel, how many texels
    std::vector<float> weight;  // per output pixel, maxTaps weights adding up to one (the unused ones zero)
    int maxTaps = 1;
};

Taps tapsFor(int length, int outLength, float scale) {
    Taps taps;
    taps.first.resize(size_t(outLength));
    taps.count.resize(size_t(outLength));
    std::vector<std::vector<std::pair<int, double>>> all(static_cast<size_t>(outLength));
    for (int i = 0; i < outLength; ++i) {
        auto& mine = all[size_t(i)];
        if (scale <= 1) {
            // The area the pixel covers: [i, i + 1) / scale, cut at the part's end.
            double from = double(i) / scale, to = std::min(double(i + 1) / scale, double(length));
            for (int j = int(std::floor(from)); j < length && double(j) < to; ++j) {
                double covered = std::min(to, double(j + 1)) - std::max(from, double(j));
                // Rounding in the divisions can leave a sliver of a neighbouring texel, which
                // would cost a tap for no visible weight.
                if (covered > 1e-9) {
                    mine.emplace_back(j, covered);
                }
            }
        } else {
            // Linear between the two texels around the pixel's centre, held at the edges.
            double centre = (double(i) + 0.5) / scale - 0.5;
            // At scale 2, pixel 1 has its centre at 0.25 and takes 0.75 of texel 0 and 0.25 of
            // texel 1; pixel 0 lands at -0.25, where both clamp to texel 0.
            int j = int(std::floor(centre));
            double t = centre - double(j);
            int a = std::clamp(j, 0, length - 1), b = std::clamp(j + 1, 0, length - 1);
            if (a == b) {
                mine.emplace_back(a, 1.0);
            } else {
                mine.emplace_back(a, 1.0 - t);
                mine.emplace_back(b, t);
            }
        }
        // Guarantees at least one tap, so front() and the division by total below always have
        // something to work on.
        if (mine.empty()) {
            mine.emplace_back(std::min(int(std::floor(double(i) / scale)), length - 1), 1.0);
        }
        taps.maxTaps = std::max(taps.maxTaps, int(mine.size()));
    }
    taps.weight.assign(size_t(outLength) * size_t(taps.maxTaps), 0.0f);
    for (int i = 0; i < outLength; ++i) {
        const auto& mine = all[size_t(i)];
        double total = 0;
        for (const auto& tap : mine) {
            total += tap.second;
        }
        for (size_t k = 0; k < mine.size(); ++k) {
            // Dividing by the total keeps a pixel cut by the part's end at full strength: 5 texels
            // at scale 0.5 make 3 pixels, and the last covers one texel, whose weight becomes 1.
            taps.weight[size_t(i) * size_t(taps.maxTaps) + k] = float(mine[k].second / total);
        }
        taps.first[size_t(i)] = mine.front().first;
        taps.count[size_t(i)] = int(mine.size());
    }
    return taps;
}

} // namespace

int scaledLength(int length, float scale) {
    double exact = double(length) * double(scale);
    double whole = std::round(exact);
    // Float error must not add a pixel: 30 * 0.1f comes out just above 3, which ceil alone would
    // turn into 4.
    int out = std::fabs(exact - whole) < 1e-3 ? int(whole) : int(std::ceil(exact));
    return std::max(out, 1);
}

bool scalePicturePart(const uint8_t* rgba, int width, int height, const PixelRect& part, float scale,
                      std::vector<uint8_t>& out) {
    // Comparing with width - part.width avoids the sum part.x + part.width, which could overflow.
    if (!rgba || !std::isfinite(scale) || scale <= 0 || part.width <= 0 || part.height <= 0 || part.x < 0 ||
        part.y < 0 || part.x > width - part.width || part.y > height - part.height) {
        return false;
    }
    const int outWidth = scaledLength(part.width, scale), outHeight = scaledLength(part.height, scale);
    if (outWidth > kMaxSide || outHeight > kMaxSide) {
        return false;
    }
    const Taps across = tapsFor(part.width, outWidth, scale);
    const Taps down = tapsFor(part.height, outHeight, scale);

    // Rows of the part made narrow, colour multiplied by alpha, kept for the few output rows that
    // mix them.
    const int slots = down.maxTaps + 1;
    // An output row needs at most maxTaps neighbouring rows. With one slot more than that, row %
    // slots never puts two of them in the same slot, so the pointers gathered in rows stay valid
    // while they are mixed.
    std::vector<std::vector<Pixel>> narrow(static_cast<size_t>(slots), std::vector<Pixel>(static_cast<size_t>(outWidth)));
    std::vector<int> narrowRow(size_t(slots), -1);
    std::vector<Pixel> premultiplied(size_t(part.width));
    auto narrowed = [&](int row) -> const Pixel* {
        std::vector<Pixel>& line = narrow[size_t(row % slots)];
        if (narrowRow[size_t(row % slots)] == row) {
            return line.data();
        }
        narrowRow[size_t(row % slots)] = row;
        const uint8_t* source = rgba + (size_t(part.y + row) * size_t(width) + size_t(part.x)) * 4;
        for (int j = 0; j < part.width; ++j, source += 4) {
            float a = float(source[3]);
            // The fourth lane ends up as alpha itself: 200, 100, 0 with alpha 51 becomes 40, 20,
            // 0, 51.
            premultiplied[size_t(j)] = Pixel{float(source[0]), float(source[1]), float(source[2]), 255.0f} * (a / 255.0f);
        }
        for (int i = 0; i < outWidth; ++i) {
            const float* w = &across.weight[size_t(i) * size_t(across.maxTaps)];
            const Pixel* texel = &premultiplied[size_t(across.first[size_t(i)])];
            Pixel sum = texel[0] * w[0];
            // Stops at the pixel's own count: the padding weights are zero, but reading their
            // texels could run past the end of premultiplied.
            for (int k = 1, n = across.count[size_t(i)]; k < n; ++k) {
                sum += texel[k] * w[k];
            }
            line[size_t(i)] = sum;
        }
        return line.data();
    };

    std::vector<uint8_t> result(size_t(outWidth) * size_t(outHeight) * 4);
    std::vector<const Pixel*> rows(size_t(down.maxTaps));
    for (int y = 0; y < outHeight; ++y) {
        const float* w = &down.weight[size_t(y) * size_t(down.maxTaps)];
        int count = down.count[size_t(y)];
        for (int k = 0; k < count; ++k) {
            rows[size_t(k)] = narrowed(down.first[size_t(y)] + k);
        }
        uint8_t* target = &result[size_t(y) * size_t(outWidth) * 4];
        for (int i = 0; i < outWidth; ++i, target += 4) {
            Pixel sum = rows[0][i] * w[0];
            for (int k = 1; k < count; ++k) {
                sum += rows[size_t(k)][i] * w[k];
            }
            // Back to straight alpha: colour = (colour * alpha) / alpha.
            float alpha = sum[3];
            // Such an alpha would round to 0 anyway, and leaving here keeps the division below
            // away from zero.
            if (alpha < 0.5f) {
                target[0] = target[1] = target[2] = target[3] = 0;
                continue;
            }
            Pixel straight = sum * (255.0f / alpha);
            for (int c = 0; c < 3; ++c) {
                // The cap holds back rounding error above 255, and adding 0.5 makes the cast round
                // to nearest.
                target[c] = uint8_t(std::min(straight[c], 255.0f) + 0.5f);
            }
            target[3] = uint8_t(std::min(alpha, 255.0f) + 0.5f);
        }
    }
    out.swap(result);
    return true;
}

} // namespace eng
