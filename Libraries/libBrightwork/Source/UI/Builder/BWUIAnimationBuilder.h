// Builder of the animation widget: the common attributes, then the armature export it plays.
// Main thread only.
#pragma once

#include "BWUIWidgetBuilder.h"

namespace ember {
namespace brightwork {

class BWUIAnimationBuilder : public BWUIWidgetBuilder
{
public:
    BWUIWidget* CreateWidget() override;
    bool ApplyAttributes(BWUIWidget* widget, const Element* element) override;
    virtual bool _AnalysisConfigFile(BWUIWidget* widget, const Element* element);
};

} // namespace brightwork
} // namespace ember
