// The 80x25 text screen as a picture, drawn with the programs' 8x8 font: each cell 8 pixels
// wide and 16 high (every glyph row twice, as the text mode's taller cells showed it), so the
// picture is 640x400 in the 16 standard colours and can be encoded with plot::EncodePng.
#pragma once

#include "platform/display.h"  // plain data, no OS work: the one platform header here

namespace font {

inline constexpr int kTextCellWidth = 8;
inline constexpr int kTextCellHeight = 16;

platform::Framebuffer TextScreenPicture(const platform::TextScreen& screen);

}  // namespace font
