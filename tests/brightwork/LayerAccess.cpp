// Apart from the widget headers: the colour layer's colour records and the sprites' cannot share
// one translation unit yet.
#include "LayerAccess.h"

#include "BWUILayer.h"

namespace uitest {

void SetInputBlocked(ember::brightwork::BWUILayer* layer, bool blocked)
{
    layer->SetInputBlocked(blocked);
}

} // namespace uitest
