#pragma once

// The character styles that travel from a source document to the output: bold, italic,
// underline and strikeout. No other attribute is carried.

#include <cstdint>
#include <initializer_list>

namespace softhyph {

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A set of the four styles in one byte, with the bit values of TFontStyle; the empty set is
// plain text. TFontStyles{fsBold, fsItalic}.Bits() == 3.
class TFontStyles {
  public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> styles) {
        for (const TFontStyle style : styles)
            bits_ |= style;
    }
    static constexpr TFontStyles FromBits(std::uint8_t bits) {
        TFontStyles styles;
        styles.bits_ = bits & 0x0F;
        return styles;
    }

    constexpr bool Contains(TFontStyle style) const { return (bits_ & style) != 0; }
    constexpr void Include(TFontStyle style) { bits_ |= style; }
    constexpr void Exclude(TFontStyle style) { bits_ &= static_cast<std::uint8_t>(~style); }
    constexpr void Set(TFontStyle style, bool on) { on ? Include(style) : Exclude(style); }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr std::uint8_t Bits() const { return bits_; }

    friend constexpr bool operator==(TFontStyles, TFontStyles) = default;

  private:
    std::uint8_t bits_ = 0;
};

}  // namespace softhyph
