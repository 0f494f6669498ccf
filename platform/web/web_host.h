// The host of the programs in a web page: the text screen and the picture drawn into the page's
// canvas, keys from the page, the data folder in the browser's storage, the printout offered to
// the browser's print dialog. Every wait yields to the browser (the program's blocking calls are
// suspended and resumed by Asyncify), so the page stays alive while a run goes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace platform {

// The tempo of displayed runs: the command line's (the page's args), else free.
std::unique_ptr<Host> CreateWebHost(std::string_view programName, std::optional<double> tempo);

// The page's data folder: /data (kept in the browser's storage) as the current folder, with
// `name` ("vbndata") in it, seeded from the shipped examples when it is not there yet. False
// with why when the folder cannot be made.
bool PrepareWebDataFolder(const std::string& name, std::string& why);

}  // namespace platform
