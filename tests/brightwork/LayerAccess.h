// The root layer's own calls for the touch tests, compiled apart from the widget headers.
#pragma once

namespace ember {
namespace brightwork {
class BWUILayer;
}
} // namespace ember

namespace uitest {
void SetInputBlocked(ember::brightwork::BWUILayer* layer, bool blocked);
}
