// The edit routines: a prompt in rows 5 and 6 of the current window, the old value kept on empty
// input, the prompt asked again for input that does not convert.
#pragma once

#include <cstdint>
#include <string_view>

#include "real6/real6.h"

namespace console {

void InputReal(std::string_view label, real6::Real6& variable);
void InputByte(std::string_view label, std::int8_t& variable);   // low 8 bits, no range check
void InputByte(std::string_view label, std::uint8_t& variable);  // low 8 bits, no range check
void InputWord(std::string_view label, std::uint16_t& variable);  // low 16 bits, no range check

}  // namespace console
