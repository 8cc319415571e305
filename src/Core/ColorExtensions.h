// Colour helpers for theme texts and fixed palette values.
//
// colorFromHexString reads settings texts such as "4BB543" or "0x4BB543":
// leading white space is skipped, an optional 0x/0X prefix is accepted and
// the hexadecimal digits that follow are read; only the low 24 bits count
// (red, green, blue). Text with no leading hex digit (empty, or "#4BB543")
// gives black. It never fails.
#pragma once

#include "kit/ui/Color.h"

#include <cstdint>
#include <string_view>

kit::Color colorFromHexString(std::string_view text, double alpha = 1.0);
// Bits 16-23, 8-15 and 0-7 as red, green and blue.
kit::Color colorFromRGB(uint64_t rgb, double alpha = 1.0);
// Same hue, saturation and alpha; brightness multiplied by `factor`.
kit::Color colorWithBrightnessFactor(const kit::Color& color, double factor);
