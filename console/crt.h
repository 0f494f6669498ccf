// The 80x25 colour text console as the programs use it: windows, colours, cursor, writing that
// wraps and scrolls, line input, key reading and delays. A model with no OS calls; the attached
// host presents the cells and supplies keys at every blocking point.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/listing_line.h"
#include "console/pstring.h"
#include "platform/display.h"
#include "platform/host.h"

namespace console {

// Binds the console to a host and gives the host the cells to present. Also resets the screen.
void Attach(platform::Host& host);
platform::Host& CurrentHost();

// The cell model (absolute cells, colours, cursor).
const platform::TextScreen& Screen();

// Back to the start state: whole-screen window, light grey on black, cleared, cursor home.
void ResetConsole();

void Window(int left, int top, int right, int bottom);  // screen coordinates, 1-based
void TextColor(std::uint8_t color);
void TextBackground(std::uint8_t color);
void ClrScr();
void GotoXY(int column, int row);  // window-relative
int WhereX();                      // window-relative column of the cursor
int WhereY();

void Write(std::string_view text);
void Write(char c);
void WriteLn(std::string_view text = {});

// A run's listing line, with the cells and the cursor exactly as WriteLn of its text would leave
// them wherever they can be read or presented. Until then the line is kept as its numbers, and
// only the lines still visible at that point are formatted; rows are not moved meanwhile.
void WriteLnLater(const ListingLine& line);
// Off: every listing line is formatted and written at once (the plain way).
void DeferLines(bool on);

// Line input at the cursor: printable characters (32 and above) echoed, at most 126; Backspace
// removes the last, Escape all; ENTER ends the line and moves to the next row.
String255 ReadLine();

// One key without echo; a key without a character gives 0, then its scan code on the next call.
char ReadKey();
bool KeyPressed();
void Delay(std::uint16_t milliseconds);

// True when the next Delay or KeyPressed may present the screen, so that a run keeping drawing
// back brings the picture up to date first (see platform::Host).
bool FrameDue();
// Whether a Delay of some milliseconds presents the screen (not on a host that shows nothing).
bool DelaysPresent();

// Steps of a run that polls with Delay(0) and KeyPressed after FrameDue: how many
// next ones are sure to present nothing and find no key (none while a scan code waits here), and
// those left out, accounted for at the host before it is called again (see platform::Host).
std::uint64_t QuietSteps();
void SkipQuietSteps(std::uint64_t steps);

// Microseconds of the time of day, for seeding.
std::uint64_t TimeOfDayMicros();

// Outside the old screens: what the title shows of the run in progress (nullptr when none), and
// what saves a picture of the screen when the user asks for one.
void SetRunStatusSource(platform::RunStatusSource source);
// Before a run's status source: what its tempo is chosen by.
void SetRunPlan(const platform::RunPlan& plan);
void SetPictureSaver(platform::PictureSaver saver);
void SetBodyPlacesSource(platform::BodyPlacesSource source);
// ... and what gives the picture to print when the user asks for that.
void SetPictureSource(platform::PictureSource source);

// The printer job that the next printer writes make gets this title (UTF-8).
void NamePrinterJob(std::string_view title);
// Keys typed so far are dropped (the screen is presented first): the next key read is one
// pressed after what is shown now.
void DiscardTypeahead();

}  // namespace console
