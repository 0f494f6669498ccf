// The field loop of the data screens: one key at a time picks what to edit, until ENTER; Data 2's
// four field groups; and the edits the two programs' loops share.
#pragma once

#include <cstdint>
#include <string_view>

#include "real6/real6.h"

namespace screens {

// The prompt of a field loop; the flag screens show it without the dots.
inline constexpr std::string_view kFieldPrompt = "Data nummer (ENTER = exit)...";
inline constexpr std::string_view kFlagPrompt = "Data nummer (ENTER = exit)";

// In the lower window (rows 19-25): the title at 23,1 and the prompt at 15,3; one key, echoed at
// 45,3, given to act with the menu key that opened the loop; then show redraws the data. Only
// ENTER ends the loop; Escape is a key like any other.
void FieldLoop(std::string_view title, std::string_view prompt, char menuKey,
               void (*act)(char menuKey, char key), void (*show)());

// Data 2's field loops: four groups on consecutive menu keys from flagsKey on (flags, time, KS,
// other), each with its title; the flags' prompt has no dots.
void Data2FieldLoop(char menuKey, char flagsKey, void (*act)(char menuKey, char key),
                    void (*show)());

// The edits of the time and "andet" groups, the same in both programs: keys 1-3.
void EditTime(char key, real6::Real6& tstart, real6::Real6& tstop, real6::Real6& dt);
void EditNumberFormat(char key, std::int8_t& talfelt, std::int8_t& taldec, std::uint16_t& sinke);

// The KS edits that move ymin: xmin and xmax, or fyx, then ymin centred again.
void EditKsWidth(real6::Real6& xmin, real6::Real6& xmax, real6::Real6& ymin, real6::Real6 fyx);
void EditKsRatio(real6::Real6& fyx, real6::Real6& ymin, real6::Real6 xmin, real6::Real6 xmax);

// A flag becomes 1 when it is 0 and 0 for every other value.
inline std::uint8_t Toggled(std::uint8_t flag) { return flag == 0 ? 1 : 0; }

// ymin centres the KS height (fyx times its width) on 0. A result beyond the range of Real6
// would put an unusable edge into the data, so the old edge stays then.
void RecomputeYmin(real6::Real6& ymin, real6::Real6 xmin, real6::Real6 xmax, real6::Real6 fyx);

}  // namespace screens
