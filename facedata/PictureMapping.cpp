// Fitting a picture to a face size in linear light, and mapping it onto the
// palette: the nearest entry by CIEDE2000, or serpentine error diffusion
// followed by a search that lowers the error seen through a slight blur.
#include "facedata/PictureMapping.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "facedata/Bitmap.h"
#include "facedata/PaletteTables.h"

namespace morvex {
namespace {

// Linear light is kept as floats from 0 to 1; going back to 8 bits goes
// through a table fine enough to tell every 8-bit step apart near black.
constexpr int kToSrgbSteps = 1 << 14;

struct ColourTables {
    std::array<float, 256> toLinear{};
    std::array<uint8_t, kToSrgbSteps + 1> toSrgb{};

    ColourTables() {
        for (int i = 0; i < 256; ++i) {
            const double v = i / 255.0;
            toLinear[size_t(i)] = float(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        for (int i = 0; i <= kToSrgbSteps; ++i) {
            const double v = double(i) / kToSrgbSteps;
            const double s = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
            toSrgb[size_t(i)] = uint8_t(std::clamp(int(std::lround(s * 255.0)), 0, 255));
        }
    }

    uint8_t Srgb(float linear) const {
        const float v = std::clamp(linear, 0.0f, 1.0f);
        return toSrgb[size_t(v * kToSrgbSteps + 0.5f)];
    }
};

const ColourTables& Tables() {
    static const ColourTables tables;
    return tables;
}

// The source pixels one output pixel of an axis takes, and their weights.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

std::vector<Taps> AxisTaps(int outCount, double frameStart, double frameLength, int sourceCount) {
    std::vector<Taps> taps(static_cast<size_t>(outCount));
    const double step = frameLength / outCount;
    for (int o = 0; o < outCount; ++o) {
        const double a = frameStart + o * step, b = a + step;
        Taps& t = taps[size_t(o)];
        if (step >= 1.0) {
            // Shrinking: the average over the area the output pixel covers.
            const int lo = std::max(0, int(std::floor(a))), hi = std::min(sourceCount, int(std::ceil(b)));
            t.first = lo;
            for (int i = lo; i < hi; ++i) {
                const double overlap = std::min(b, double(i + 1)) - std::max(a, double(i));
                t.weights.push_back(float(std::max(0.0, overlap) / step));
            }
        } else {
            // Growing: between the two nearest source pixels.
            const double centre = 0.5 * (a + b);
            if (centre < 0 || centre > sourceCount) continue;
            const double q = std::clamp(centre - 0.5, 0.0, double(sourceCount - 1));
            const int i0 = int(std::floor(q));
            const float f = float(q - i0);
            t.first = i0;
            t.weights.push_back(1.0f - f);
            if (i0 + 1 < sourceCount) t.weights.push_back(f);
        }
    }
    return taps;
}

bool IsWholePicture(const FitFrame& frame, const RgbaPicture& picture, int outWidth, int outHeight) {
    return picture.width == outWidth && picture.height == outHeight && frame.x == 0 && frame.y == 0 &&
           frame.width == outWidth && frame.height == outHeight;
}

bool IsOpaque(const RgbaPicture& picture) {
    const size_t count = size_t(picture.width) * size_t(picture.height);
    for (size_t i = 0; i < count; ++i)
        if (picture.pixels[4 * i + 3] != 255) return false;
    return true;
}

// The fitted picture in linear light, composited over the background:
// red, green, blue floats per pixel.
std::vector<float> FitLinear(const RgbaPicture& picture, int outWidth, int outHeight, const FitOptions& options) {
    const ColourTables& tables = Tables();
    const float background[3] = {tables.toLinear[options.background.r], tables.toLinear[options.background.g],
                                 tables.toLinear[options.background.b]};
    std::vector<float> out(size_t(outWidth) * size_t(outHeight) * 3);
    const FitFrame frame = ComputeFitFrame(picture.width, picture.height, outWidth, outHeight, options);
    if (IsWholePicture(frame, picture, outWidth, outHeight)) {
        const size_t count = size_t(outWidth) * size_t(outHeight);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* p = picture.pixels + 4 * i;
            const float alpha = p[3] / 255.0f;
            for (int c = 0; c < 3; ++c)
                out[3 * i + size_t(c)] = tables.toLinear[p[c]] * alpha + background[c] * (1.0f - alpha);
        }
        return out;
    }
    const std::vector<Taps> columns = AxisTaps(outWidth, frame.x, frame.width, picture.width);
    const std::vector<Taps> rows = AxisTaps(outHeight, frame.y, frame.height, picture.height);
    int colMin = picture.width, colMax = 0;
    for (const Taps& t : columns) {
        if (t.weights.empty()) continue;
        colMin = std::min(colMin, t.first);
        colMax = std::max(colMax, t.first + int(t.weights.size()));
    }
    // One source row at a time, premultiplied linear red, green, blue, alpha.
    std::vector<float> sourceRow(size_t(std::max(0, colMax - colMin)) * 4);
    std::vector<float> acc(size_t(outWidth) * 4);
    int rowInBuffer = -1;
    for (int oy = 0; oy < outHeight; ++oy) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        const Taps& rowTaps = rows[size_t(oy)];
        for (size_t k = 0; k < rowTaps.weights.size() && colMin < colMax; ++k) {
            const int sy = rowTaps.first + int(k);
            const float wy = rowTaps.weights[k];
            if (wy <= 0) continue;
            if (sy != rowInBuffer) {
                const uint8_t* src = picture.pixels + (size_t(sy) * size_t(picture.width) + size_t(colMin)) * 4;
                for (int x = 0; x < colMax - colMin; ++x, src += 4) {
                    const float alpha = src[3] / 255.0f;
                    float* d = &sourceRow[size_t(x) * 4];
                    d[0] = tables.toLinear[src[0]] * alpha;
                    d[1] = tables.toLinear[src[1]] * alpha;
                    d[2] = tables.toLinear[src[2]] * alpha;
                    d[3] = alpha;
                }
                rowInBuffer = sy;
            }
            for (int ox = 0; ox < outWidth; ++ox) {
                const Taps& colTaps = columns[size_t(ox)];
                // A column beyond the picture takes nothing from it (its
                // first tap is no position within the row).
                if (colTaps.weights.empty()) continue;
                float sum[4] = {0, 0, 0, 0};
                const float* s = &sourceRow[size_t(colTaps.first - colMin) * 4];
                for (size_t j = 0; j < colTaps.weights.size(); ++j, s += 4) {
                    const float w = colTaps.weights[j];
                    sum[0] += s[0] * w;
                    sum[1] += s[1] * w;
                    sum[2] += s[2] * w;
                    sum[3] += s[3] * w;
                }
                float* a = &acc[size_t(ox) * 4];
                for (int c = 0; c < 4; ++c) a[c] += sum[c] * wy;
            }
        }
        for (int ox = 0; ox < outWidth; ++ox) {
            const float* a = &acc[size_t(ox) * 4];
            const float rest = std::clamp(1.0f - a[3], 0.0f, 1.0f);
            float* o = &out[(size_t(oy) * size_t(outWidth) + size_t(ox)) * 3];
            for (int c = 0; c < 3; ++c) o[c] = std::clamp(a[c] + background[c] * rest, 0.0f, 1.0f);
        }
    }
    return out;
}

std::vector<uint8_t> LinearToSrgb(const std::vector<float>& linear) {
    const ColourTables& tables = Tables();
    std::vector<uint8_t> out(linear.size());
    for (size_t i = 0; i < linear.size(); ++i) out[i] = tables.Srgb(linear[i]);
    return out;
}

// Serpentine Floyd-Steinberg on the fitted picture's own 8-bit values: each
// pixel's error goes to the neighbours not yet mapped, the direction of the
// rows changing every row. Errors are kept in sixteenths.
// rgb: red, green, blue at the start of every stride bytes.
void Diffuse(const uint8_t* rgb, size_t stride, int width, int height, uint8_t* out) {
    const detail::DiffusionTable& table = detail::GetDiffusionTable();
    const uint8_t* palette = BuiltInPalette();
    // current: what the row above left for this row; next: what this row
    // leaves for the one below; the share for the next pixel of the row
    // travels in carry.
    std::vector<int> current(size_t(width + 2) * 3, 0), next(size_t(width + 2) * 3, 0);
    for (int y = 0; y < height; ++y) {
        const bool forward = (y % 2) == 0;
        const int step = forward ? 3 : -3;
        int carry[3] = {0, 0, 0};
        for (int i = 0; i < width; ++i) {
            const int x = forward ? i : width - 1 - i;
            const size_t p = size_t(y) * size_t(width) + size_t(x);
            const int* e = &current[size_t(x + 1) * 3];
            int* below = &next[size_t(x + 1) * 3];
            const uint8_t* source = rgb + stride * p;
            int t[3];
            for (int c = 0; c < 3; ++c) t[c] = std::clamp(int(source[c]) + ((e[c] + carry[c] + 8) >> 4), 0, 255);
            const uint8_t index = table.Lookup(t[0], t[1], t[2]);
            out[p] = index;
            const uint8_t* chosen = palette + 4 * index;  // blue, green, red
            for (int c = 0; c < 3; ++c) {
                const int err = t[c] - int(chosen[2 - c]);
                carry[c] = err * 7;
                below[c - step] += err * 3;
                below[c] += err * 5;
                below[step + c] += err;
            }
        }
        current.swap(next);
        std::fill(next.begin(), next.end(), 0);
    }
}

// After the diffusion, a search that judges the face as the eye sees it
// from a little way off: through a blur of about a pixel in linear light.
// The squared difference of the blurred face and the blurred picture,
// weighted at each pixel by how much a step of each channel changes
// CIELAB lightness, chroma and hue there (scaled as CIEDE2000 scales
// them), is lowered by moving single pixels to one of the few entries
// nearest the one they have, wherever that lowers it. One sweep over every
// third pixel of each row (the pattern shifting from row to row) keeps most
// of the gain of full sweeps at a fraction of their cost.
constexpr int kRefineRadius = 1;
constexpr int kRefineSide = 2 * kRefineRadius + 1;
constexpr int kNeighbours = 4;
constexpr int kRefineEvery = 3;

struct RefineTables {
    std::array<std::array<float, 3>, 256> linear{};
    std::array<std::array<uint8_t, kNeighbours>, 256> neighbours{};
    std::array<float, kRefineSide * kRefineSide> kernel{};
    float kernelSquares = 0;
    // For each entry and its neighbours: the step to the neighbour times -2
    // (red, green, blue), and the products of its channels times the sum of
    // the squared kernel (xx, yy, zz, 2xy, 2xz, 2yz), so that a move's
    // change of the error is a sum of nine products.
    struct Steps {
        float step[3][kNeighbours];
        float products[6][kNeighbours];
    };
    std::array<Steps, 256> steps{};

    RefineTables() {
        const ColourTables& tables = Tables();
        const uint8_t* palette = BuiltInPalette();
        std::array<std::array<double, 3>, 256> lab{};
        for (int i = 0; i < 256; ++i) {
            for (int c = 0; c < 3; ++c) linear[size_t(i)][size_t(c)] = tables.toLinear[palette[4 * i + 2 - c]];
            const double r = linear[size_t(i)][0], g = linear[size_t(i)][1], b = linear[size_t(i)][2];
            const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
            const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
            const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
            auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
            lab[size_t(i)] = {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
        }
        for (int i = 1; i < 255; ++i) {
            std::vector<std::pair<double, int>> order;
            for (int j = 1; j < 255; ++j) {
                if (j == i || std::equal(palette + 4 * i, palette + 4 * i + 3, palette + 4 * j)) continue;
                double d = 0;
                for (int c = 0; c < 3; ++c) d += (lab[size_t(i)][size_t(c)] - lab[size_t(j)][size_t(c)]) * (lab[size_t(i)][size_t(c)] - lab[size_t(j)][size_t(c)]);
                order.push_back({d, j});
            }
            std::sort(order.begin(), order.end());
            for (int k = 0; k < kNeighbours; ++k) neighbours[size_t(i)][size_t(k)] = uint8_t(order[size_t(k)].second);
        }
        float sum = 0;
        for (int dy = -kRefineRadius; dy <= kRefineRadius; ++dy)
            for (int dx = -kRefineRadius; dx <= kRefineRadius; ++dx) {
                const float w = std::exp(-0.5f * float(dx * dx + dy * dy));
                kernel[size_t((dy + kRefineRadius) * kRefineSide + dx + kRefineRadius)] = w;
                sum += w;
            }
        for (float& w : kernel) {
            w /= sum;
            kernelSquares += w * w;
        }
        for (int i = 1; i < 255; ++i)
            for (int k = 0; k < kNeighbours; ++k) {
                float d[3];
                for (int c = 0; c < 3; ++c) d[c] = linear[neighbours[size_t(i)][size_t(k)]][size_t(c)] - linear[size_t(i)][size_t(c)];
                Steps& s = steps[size_t(i)];
                for (int c = 0; c < 3; ++c) s.step[c][k] = -2 * d[c];
                s.products[0][k] = kernelSquares * d[0] * d[0];
                s.products[1][k] = kernelSquares * d[1] * d[1];
                s.products[2][k] = kernelSquares * d[2] * d[2];
                s.products[3][k] = 2 * kernelSquares * d[0] * d[1];
                s.products[4][k] = 2 * kernelSquares * d[0] * d[2];
                s.products[5][k] = 2 * kernelSquares * d[1] * d[2];
            }
    }
};

const RefineTables& Refinement() {
    static const RefineTables tables;
    return tables;
}

// The weights of the squared difference at a linear colour: the symmetric
// matrix W^T W (xx, yy, zz, xy, xz, yz) where W maps a step of linear
// red, green, blue to lightness, chroma and hue steps as CIEDE2000 counts them.
std::array<float, 6> PerceptualWeights(const float* rgb) {
    static constexpr double m[3][3] = {{0.4124564 / 0.95047, 0.3575761 / 0.95047, 0.1804375 / 0.95047},
                                       {0.2126729, 0.7151522, 0.0721750},
                                       {0.0193339 / 1.08883, 0.1191920 / 1.08883, 0.9503041 / 1.08883}};
    double f[3], df[3];
    for (int k = 0; k < 3; ++k) {
        const double t = std::max(0.0, m[k][0] * rgb[0] + m[k][1] * rgb[1] + m[k][2] * rgb[2]);
        if (t > 216.0 / 24389.0) {
            f[k] = std::cbrt(t);
            df[k] = 1.0 / (3.0 * f[k] * f[k]);
        } else {
            f[k] = (24389.0 / 27.0 * t + 16.0) / 116.0;
            df[k] = 24389.0 / 27.0 / 116.0;
        }
    }
    const double L = 116.0 * f[1] - 16.0, a = 500.0 * (f[0] - f[1]), b = 200.0 * (f[1] - f[2]);
    double rows[3][3];
    for (int c = 0; c < 3; ++c) {
        const double gx = df[0] * m[0][c], gy = df[1] * m[1][c], gz = df[2] * m[2][c];
        rows[0][c] = 116.0 * gy;
        rows[1][c] = 500.0 * (gx - gy);
        rows[2][c] = 200.0 * (gy - gz);
    }
    const double chroma = std::sqrt(a * a + b * b);
    const double ua = chroma > 1e-6 ? a / chroma : 1.0, ub = chroma > 1e-6 ? b / chroma : 0.0;
    const double l50 = (L - 50.0) * (L - 50.0);
    const double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double sc = 1.0 + 0.045 * chroma, sh = 1.0 + 0.015 * chroma;
    double w[3][3];
    for (int c = 0; c < 3; ++c) {
        w[0][c] = rows[0][c] / sl;
        w[1][c] = (ua * rows[1][c] + ub * rows[2][c]) / sc;
        w[2][c] = (-ub * rows[1][c] + ua * rows[2][c]) / sh;
    }
    auto dot = [&](int i, int j) { return float(w[0][i] * w[0][j] + w[1][i] * w[1][j] + w[2][i] * w[2][j]); };
    return {dot(0, 0), dot(1, 1), dot(2, 2), dot(0, 1), dot(0, 2), dot(1, 2)};
}

void Apply(const std::array<float, 6>& m, const float* v, float* out) {
    out[0] = m[0] * v[0] + m[3] * v[1] + m[4] * v[2];
    out[1] = m[3] * v[0] + m[1] * v[1] + m[5] * v[2];
    out[2] = m[4] * v[0] + m[5] * v[1] + m[2] * v[2];
}

// The weights at the colours of a cube of 4 bits a channel, filled once.
constexpr int kWeightBits = 4;
const std::vector<std::array<float, 6>>& WeightTable() {
    static const std::vector<std::array<float, 6>> table = [] {
        const ColourTables& tables = Tables();
        std::vector<std::array<float, 6>> t(size_t(1) << (3 * kWeightBits));
        const int shift = 8 - kWeightBits, half = 1 << (shift - 1), mask = (1 << kWeightBits) - 1;
        for (size_t i = 0; i < t.size(); ++i) {
            const float rgb[3] = {tables.toLinear[size_t(((int(i) >> (2 * kWeightBits)) << shift) + half)],
                                  tables.toLinear[size_t((((int(i) >> kWeightBits) & mask) << shift) + half)],
                                  tables.toLinear[size_t(((int(i) & mask) << shift) + half)]};
            t[i] = PerceptualWeights(rgb);
        }
        return t;
    }();
    return table;
}

// Blurs four floats a pixel in place with the kernel's rows, the edge
// pixels repeated beyond the edges. The rows blurred across wait in a ring
// until the rows below them have been read.
void Blur(float* data, int width, int height) {
    const RefineTables& refine = Refinement();
    float taps[kRefineSide], sum = 0;
    for (int k = 0; k < kRefineSide; ++k) sum += taps[k] = refine.kernel[size_t(kRefineRadius * kRefineSide + k)];
    for (float& t : taps) t /= sum;
    const size_t line = size_t(width) * 4;
    std::vector<float> ring(kRefineSide * line);
    auto across = [&](int y) {
        const float* in = data + size_t(y) * line;
        float* o = &ring[size_t(y % kRefineSide) * line];
        for (int x = 0; x < width; ++x) {
            float v[4] = {0, 0, 0, 0};
            for (int k = 0; k < kRefineSide; ++k) {
                const float* f = in + size_t(std::clamp(x + k - kRefineRadius, 0, width - 1)) * 4;
                for (int c = 0; c < 4; ++c) v[c] += taps[k] * f[c];
            }
            for (int c = 0; c < 4; ++c) o[size_t(x) * 4 + size_t(c)] = v[c];
        }
    };
    for (int y = 0; y < std::min(kRefineRadius, height); ++y) across(y);
    for (int y = 0; y < height; ++y) {
        if (y + kRefineRadius < height) across(y + kRefineRadius);
        float* o = data + size_t(y) * line;
        std::fill(o, o + line, 0.0f);
        for (int k = 0; k < kRefineSide; ++k) {
            const float* in = &ring[size_t(std::clamp(y + k - kRefineRadius, 0, height - 1) % kRefineSide) * line];
            for (size_t i = 0; i < line; ++i) o[i] += taps[k] * in[i];
        }
    }
}

void Refine(const uint8_t* rgb, size_t stride, int width, int height, uint8_t* out) {
    const RefineTables& refine = Refinement();
    const ColourTables& tables = Tables();
    const std::vector<std::array<float, 6>>& weightTable = WeightTable();
    const size_t count = size_t(width) * size_t(height);
    // The blurred error, picture minus face, four floats a pixel.
    std::vector<float> error(count * 4);
    for (size_t p = 0; p < count; ++p) {
        const float* chosen = refine.linear[out[p]].data();
        for (int c = 0; c < 3; ++c) error[4 * p + size_t(c)] = tables.toLinear[rgb[stride * p + size_t(c)]] - chosen[c];
        error[4 * p + 3] = 0;
    }
    Blur(error.data(), width, height);
    const float* kernel = refine.kernel.data();
    constexpr int shift = 8 - kWeightBits;
    for (int y = 0; y < height; ++y) {
        const int y0 = std::max(0, y - kRefineRadius), y1 = std::min(height - 1, y + kRefineRadius);
        for (int x = y % kRefineEvery; x < width; x += kRefineEvery) {
            const size_t q = size_t(y) * size_t(width) + size_t(x);
            const int x0 = std::max(0, x - kRefineRadius), x1 = std::min(width - 1, x + kRefineRadius);
            const int span = x1 - x0 + 1;
            float e[kRefineSide][4] = {};
            if (span == kRefineSide) {
                for (int py = y0; py <= y1; ++py) {
                    const float* k = kernel + (py - y + kRefineRadius) * kRefineSide;
                    const float* f = &error[(size_t(py) * size_t(width) + size_t(x0)) * 4];
                    float* row = e[py - y0];
                    for (int i = 0; i < kRefineSide; ++i)
                        for (int c = 0; c < 4; ++c) row[c] += k[i] * f[4 * i + c];
                }
            } else {
                for (int py = y0; py <= y1; ++py) {
                    const float* k = kernel + (py - y + kRefineRadius) * kRefineSide + (x0 - x + kRefineRadius);
                    const float* f = &error[(size_t(py) * size_t(width) + size_t(x0)) * 4];
                    float* row = e[py - y0];
                    for (int i = 0; i < span; ++i)
                        for (int c = 0; c < 4; ++c) row[c] += k[i] * f[4 * i + c];
                }
            }
            for (int r = 1; r < kRefineSide; ++r)
                for (int c = 0; c < 4; ++c) e[0][c] += e[r][c];
            const uint8_t* s = rgb + stride * q;
            const std::array<float, 6>& m =
                weightTable[(size_t(s[0] >> shift) << (2 * kWeightBits)) | (size_t(s[1] >> shift) << kWeightBits) | size_t(s[2] >> shift)];
            float a[3];
            Apply(m, e[0], a);
            const uint8_t current = out[q];
            const RefineTables::Steps& steps = refine.steps[current];
            float gains[kNeighbours];
            for (int k = 0; k < kNeighbours; ++k)
                gains[k] = m[0] * steps.products[0][k] + m[1] * steps.products[1][k] + m[2] * steps.products[2][k] +
                           m[3] * steps.products[3][k] + m[4] * steps.products[4][k] + m[5] * steps.products[5][k] +
                           a[0] * steps.step[0][k] + a[1] * steps.step[1][k] + a[2] * steps.step[2][k];
            int chosen = 0;
            for (int k = 1; k < kNeighbours; ++k) chosen = gains[k] < gains[chosen] ? k : chosen;
            if (!(gains[chosen] < 0)) continue;
            const float delta[4] = {-0.5f * steps.step[0][chosen], -0.5f * steps.step[1][chosen], -0.5f * steps.step[2][chosen], 0.0f};
            out[q] = refine.neighbours[current][size_t(chosen)];
            for (int py = y0; py <= y1; ++py) {
                const float* k = kernel + (py - y + kRefineRadius) * kRefineSide + (x0 - x + kRefineRadius);
                float* f = &error[(size_t(py) * size_t(width) + size_t(x0)) * 4];
                if (span == kRefineSide) {
                    for (int i = 0; i < kRefineSide; ++i)
                        for (int c = 0; c < 4; ++c) f[4 * i + c] -= k[i] * delta[c];
                } else {
                    for (int i = 0; i < span; ++i)
                        for (int c = 0; c < 4; ++c) f[4 * i + c] -= k[i] * delta[c];
                }
            }
        }
    }
}

}  // namespace

FitFrame ComputeFitFrame(int pictureWidth, int pictureHeight, int outWidth, int outHeight, const FitOptions& options) {
    FitFrame frame;
    if (pictureWidth <= 0 || pictureHeight <= 0 || outWidth <= 0 || outHeight <= 0) return frame;
    const double sx = double(outWidth) / pictureWidth, sy = double(outHeight) / pictureHeight;
    const double scale = (options.fit == FitMode::Cover ? std::max(sx, sy) : std::min(sx, sy)) *
                         std::clamp(options.zoom, kMinZoom, kMaxZoom);
    frame.width = outWidth / scale;
    frame.height = outHeight / scale;
    double cx = pictureWidth / 2.0 + options.offsetX, cy = pictureHeight / 2.0 + options.offsetY;
    if (options.fit == FitMode::Contain) {
        cx = std::clamp(cx, 0.0, double(pictureWidth));
        cy = std::clamp(cy, 0.0, double(pictureHeight));
    }
    frame.x = cx - frame.width / 2;
    frame.y = cy - frame.height / 2;
    if (options.fit == FitMode::Cover) {
        // Inside the picture where the frame fits, centred where it does not.
        auto keep = [](double start, double length, int total) {
            return length <= total ? std::clamp(start, 0.0, total - length) : (total - length) / 2;
        };
        frame.x = keep(frame.x, frame.width, pictureWidth);
        frame.y = keep(frame.y, frame.height, pictureHeight);
    }
    // The unmoved, unzoomed frame of a picture of the face's own size is the
    // picture itself, exactly.
    if (std::fabs(frame.width - outWidth) < 1e-9 && std::fabs(frame.height - outHeight) < 1e-9 &&
        std::fabs(frame.x) < 1e-9 && std::fabs(frame.y) < 1e-9) {
        frame = FitFrame{0, 0, double(outWidth), double(outHeight)};
    }
    return frame;
}

std::vector<uint8_t> FitPicture(const RgbaPicture& picture, int outWidth, int outHeight, const FitOptions& options) {
    if (picture.width <= 0 || picture.height <= 0 || !picture.pixels || outWidth <= 0 || outHeight <= 0) return {};
    const FitFrame frame = ComputeFitFrame(picture.width, picture.height, outWidth, outHeight, options);
    if (IsWholePicture(frame, picture, outWidth, outHeight) && IsOpaque(picture)) {
        std::vector<uint8_t> out(size_t(outWidth) * size_t(outHeight) * 3);
        const uint8_t* in = picture.pixels;
        for (size_t i = 0; i < out.size(); i += 3, in += 4) {
            out[i] = in[0];
            out[i + 1] = in[1];
            out[i + 2] = in[2];
        }
        return out;
    }
    return LinearToSrgb(FitLinear(picture, outWidth, outHeight, options));
}

std::vector<uint8_t> MapPicture(const RgbaPicture& picture, int outWidth, int outHeight, const FitOptions& options) {
    if (picture.width <= 0 || picture.height <= 0 || !picture.pixels || outWidth <= 0 || outHeight <= 0) return {};
    std::vector<uint8_t> out(size_t(outWidth) * size_t(outHeight));
    // An opaque picture of the face's own size, unmoved: mapped as it is.
    const FitFrame frame = ComputeFitFrame(picture.width, picture.height, outWidth, outHeight, options);
    if (IsWholePicture(frame, picture, outWidth, outHeight) && IsOpaque(picture)) {
        if (options.dither == DitherMode::Diffuse) {
            Diffuse(picture.pixels, 4, outWidth, outHeight, out.data());
            Refine(picture.pixels, 4, outWidth, outHeight, out.data());
        } else {
            const uint8_t* p = picture.pixels;
            for (size_t i = 0; i < out.size(); ++i, p += 4) out[i] = NearestPaletteIndex(p[0], p[1], p[2]);
        }
        return out;
    }
    const std::vector<uint8_t> fitted = FitPicture(picture, outWidth, outHeight, options);
    if (options.dither == DitherMode::Diffuse) {
        Diffuse(fitted.data(), 3, outWidth, outHeight, out.data());
        Refine(fitted.data(), 3, outWidth, outHeight, out.data());
    } else
        MapNearest(fitted.data(), out.size(), out.data());
    return out;
}

}  // namespace morvex
