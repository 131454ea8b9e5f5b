#pragma once

#include "base/text.h"

// Numbers as the windows show them and read them from what users type.

// At most 13 significant digits, rounded half away from zero, without trailing zeros: 27.5,
// 30, -3, 0; the exponent form (1.5e+020) below 0.0001 and from 10^13 on.
Text toText(double value);
Text toText(int value);

// The whole number a text starts with, after blanks and a sign, wrapping as a 32-bit number;
// full-width forms count as the characters they stand for. 0 when there is none.
int toWholeNumber(const Text& text);
