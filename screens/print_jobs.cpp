// Print job titles: what a queue lists and what a PDF printer names its file after.
#include "screens/print_jobs.h"

#include "platform/cp865.h"
#include "plot/png_dump.h"
#include "screens/picture_export.h"

namespace screens {

std::string PrintJobTitle(std::string_view program, std::string_view filnavn) {
  while (!filnavn.empty() && filnavn.back() == ' ') filnavn.remove_suffix(1);
  while (!filnavn.empty() && filnavn.front() == ' ') filnavn.remove_prefix(1);
  std::string title(program);
  if (!filnavn.empty()) title += " - " + platform::Cp865ToUtf8(filnavn);
  return title;
}

bool PictureToPrint(std::string_view program, std::string_view filnavn, const platform::Framebuffer* shown,
                    std::string& png, std::string& title) {
  title = PrintJobTitle(program, filnavn) + " - billede";
  return shown ? plot::EncodePng(*shown, png) : EncodeShownPicture(png);
}

}  // namespace screens
