// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

#include "Contrast.h"

#include <algorithm>
#include <cmath>

namespace {

// Takes a channel from 0 to 1 and undoes the sRGB curve, so that the weights in luminance() add up
// light and not coded values: 0.5 becomes about 0.214.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    // The channels are read as RGB whatever form the colour is kept in; its alpha plays no part.
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

// Lightness is searched in the steps an 8-bit channel can show.
constexpr int LightnessSteps = 255;

} // namespace

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    // The lighter one goes on top, so the order of the arguments does not matter. The 0.05 keeps
    // the divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor ReadableShade(const QColor &designed, const QColor &background, double ratio)
{
    if (ContrastRatio(designed, background) >= ratio)
        return designed;
    const QColor hsl = designed.toHsl();
    const int start = int(std::lround(hsl.lightnessF() * LightnessSteps));
    const auto shade = [&](int step) {
        return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(step) / LightnessSteps).toRgb();
    };
    // Walks outwards from the designed lightness, so the first hit is the nearest. From 100 it
    // tries 99, 101, 98, 102: at equal distance the darker shade wins. Steps off the scale are
    // skipped, and 255 distances reach both ends from any start.
    for (int distance = 1; distance <= LightnessSteps; ++distance)
        for (const int step : {start - distance, start + distance})
            if (step >= 0 && step <= LightnessSteps && ContrastRatio(shade(step), background) >= ratio)
                return shade(step);
    // Where no shade reaches the ratio (beyond 4.58 : 1 a background may
    // allow none), the end of the scale that comes nearest.
    return shade(luminance(background) > 0.18 ? 0 : LightnessSteps);
}

QColor ReadableOn(const QColor &fill, const QColor &preferred, double ratio)
{
    if (ContrastRatio(preferred, fill) >= ratio)
        return preferred;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // The ratio is not checked again here, and black wins a tie.
    return ContrastRatio(black, fill) >= ContrastRatio(white, fill) ? black : white;
}

QColor EdgeBetween(const QColor &background, const QColor &text, double ratio)
{
    const QColor from = background.toRgb();
    const QColor to = text.toRgb();
    // White text on black at 3 : 1 stops at step 90, the grey with 90 in each channel. The last
    // step would be the text colour itself, which is returned below.
    for (int step = 1; step < LightnessSteps; ++step) {
        const double t = double(step) / LightnessSteps;
        const auto mix = [t](double a, double b) { return int(std::lround((a + (b - a) * t) * 255)); };
        const QColor edge(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()));
        if (ContrastRatio(edge, background) >= ratio)
            return edge;
    }
    // Reached even where the text colour itself misses the ratio.
    return to;
}

bool IsDarkScheme(const QColor &background, const QColor &text)
{
    // Equal luminances count as a light scheme.
    return luminance(background) < luminance(text);
}
