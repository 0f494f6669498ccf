// The environment the process was started with: see process_environment.h.
#include "platform/process_environment.h"

#include <stdlib.h>

namespace platform {

std::string EnvironmentValue(const char* name) {
  const char* value = ::getenv(name);
  return value ? value : "";
}

}  // namespace platform
