// The host of a batch run: see batch_host.h.
#include "platform/batch_host.h"
#include "platform/keys.h"

namespace platform {

KeyEvent BatchHost::WaitKey() {
  if (graphics_ != nullptr && graphics_->graphicsMode) lastPicture_ = *graphics_;
  return {key::kEnter, 0};
}

}  // namespace platform
