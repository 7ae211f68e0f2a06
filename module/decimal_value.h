#pragma once
// Decimal text to a 16-bit value, as a 16-bit C runtime's atoi gives it.

#include <cstdint>

namespace ringcheck {

// Skips leading blanks and tabs, takes one optional "+" or "-", then the
// decimal digits up to the first other character; no digits give 0.  Gives
// the low 16 bits of the result (so "-1" is 65535 and "65578" is 42).
std::uint16_t decimalValue16(const char* text);

}  // namespace ringcheck
