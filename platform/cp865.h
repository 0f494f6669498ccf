// Code page 865 (the Nordic DOS code page) to and from Unicode, by a table of our own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

char32_t Cp865ToUnicode(std::uint8_t byte);
// -1 when the character has no code page 865 byte.
int UnicodeToCp865(char32_t ch);

std::string Cp865ToUtf8(std::string_view bytes);
// Characters without a code page 865 byte become '?'; invalid UTF-8 bytes too.
std::string Utf8ToCp865(std::string_view utf8);

}  // namespace platform
