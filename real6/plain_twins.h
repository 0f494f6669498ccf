// The build switch that puts every speed device on its plain twin (CMake option
// VOMBER_PLAIN_TWINS): the golden and batch tests, run in both builds, then show that the fast
// ways give the plain ways' bits. Each device tests kPlainTwins where it chooses its way.
#pragma once

namespace real6 {

#ifdef VOMBER_PLAIN_TWINS
inline constexpr bool kPlainTwins = true;
#else
inline constexpr bool kPlainTwins = false;
#endif

}  // namespace real6
