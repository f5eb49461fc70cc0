// SPDX-FileCopyrightText: 2026 The Segmira developers
//
// SPDX-License-Identifier: MIT

// The byte that drives one seven-segment digit with a decimal point from an
// 8-bit output port: the pin level of every segment, the byte written as
// eight binary digits in either order, and the colour each segment shows on
// a common-cathode or common-anode display. Plain value types and constant
// tables; nothing here allocates, throws or knows about windows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The index of a segment is also its bit number in the port byte.
enum class Segment : std::uint8_t { A, B, C, D, E, F, G, P };
inline constexpr std::size_t SegmentCount = 8;

// The written order of the data text: bit 7 first, or bit 0 first.
enum class BitOrder : std::uint8_t { Normal = 0, Swapped = 1 };

// What the display's common pin is tied to: ground (a segment lights when
// its pin is high) or the supply (a segment lights when its pin is low).
enum class CommonPin : std::uint8_t { Cathode = 0, Anode = 1 };

// Colours in the classic Windows encoding: red in the lowest byte, green in
// the next, blue in the third.
using TColor = std::uint32_t;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clRed = 0x0000FF;

// Text position (1 = leftmost) of each segment's digit, by bit order.
inline constexpr std::array<std::array<std::uint8_t, SegmentCount>, 2> BitPosition{{
    {8, 7, 6, 5, 4, 3, 2, 1},
    {1, 2, 3, 4, 5, 6, 7, 8},
}};

// The caption that labels the digits of the data text with their bit numbers.
inline constexpr std::array<std::string_view, 2> BitsLegend{
    "Bits: 76543210",
    "Bits: 01234567",
};

// An enumerator as an index into the tables above. Defined ahead of the
// class so that the compile-time checks below can use every member.
template <typename E>
constexpr std::size_t tableIndex(E value) noexcept
{
    return static_cast<std::size_t>(value);
}

class TSegmentCode
{
public:
    static constexpr std::size_t TextLength = SegmentCount;

    constexpr void Reset() noexcept
    {
        bits_.fill(0);
        dataText_.fill('0');
    }

    // Flips the level of one segment's pin, writes its one digit and returns
    // the colour the segment now shows.
    constexpr TColor ToggleSegment(Segment s, BitOrder order, CommonPin pin) noexcept
    {
        auto &bit = bits_[tableIndex(s)];
        bit = static_cast<std::uint8_t>(1 - bit);
        writeDigit(s, order);
        return SegmentColour(bit, pin);
    }

    // Writes all eight digits in the given order; the levels stay. Returns
    // the legend that goes with that order.
    constexpr std::string_view Remap(BitOrder order) noexcept
    {
        for (std::size_t i = 0; i < SegmentCount; ++i)
            writeDigit(static_cast<Segment>(i), order);
        return BitsLegend[tableIndex(order)];
    }

    // The other kind of common pin: every level inverts, and since the
    // common pin inverts with them every segment keeps its colour.
    constexpr void InvertAll(BitOrder order) noexcept
    {
        for (std::size_t i = 0; i < SegmentCount; ++i) {
            bits_[i] = static_cast<std::uint8_t>(1 - bits_[i]);
            writeDigit(static_cast<Segment>(i), order);
        }
    }

    static constexpr TColor SegmentColour(std::uint8_t bit, CommonPin pin) noexcept
    {
        const bool lit = (bit ^ tableIndex(pin)) != 0;
        return lit ? clRed : clGray;
    }

    constexpr const std::array<std::uint8_t, SegmentCount> &Bits() const noexcept { return bits_; }

    constexpr std::string_view DataText() const noexcept
    {
        return {dataText_.data(), dataText_.size()};
    }

    friend constexpr bool operator==(TSegmentCode, TSegmentCode) noexcept = default;

private:
    constexpr void writeDigit(Segment s, BitOrder order) noexcept
    {
        const std::size_t position = BitPosition[tableIndex(order)][tableIndex(s)];
        dataText_[position - 1] = static_cast<char>('0' + bits_[tableIndex(s)]);
    }

    std::array<std::uint8_t, SegmentCount> bits_{};
    std::array<char, TextLength> dataText_{'0', '0', '0', '0', '0', '0', '0', '0'};
};

static_assert(TSegmentCode{}.DataText() == "00000000");
static_assert(BitsLegend[0].size() == 14 && BitsLegend[1].size() == 14);
static_assert(TSegmentCode::SegmentColour(1, CommonPin::Anode) == clGray);
static_assert([] {
    TSegmentCode code;
    code.ToggleSegment(Segment::P, BitOrder::Normal, CommonPin::Cathode);
    return code.DataText() == "10000000";
}());
