// The host of a batch run: see batch_host.h.
#include "platform/batch_host.h"

namespace platform {

KeyEvent BatchHost::WaitKey() {
  if (graphics_ != nullptr && graphics_->graphicsMode) lastPicture_ = *graphics_;
  return {13, 0};
}

}  // namespace platform
