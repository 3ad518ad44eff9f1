#include "platform/render/ViewSource.h"

namespace engine {

bool FindActiveView(RenderView& /*view*/) {
    return false;
}

}  // namespace engine
