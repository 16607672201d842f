/*
 * Creates the animation widget and, after the common attributes, passes ConfigFile to
 * SetConfigFile, which starts the load; an element without that attribute still gives a valid
 * widget.
 */
#include "BWUIAnimationBuilder.h"

#include "BWUIAnimation.h"

namespace ember {
namespace brightwork {

BWUIWidget* BWUIAnimationBuilder::CreateWidget() { return BWUIAnimation::create(); }

bool BWUIAnimationBuilder::ApplyAttributes(BWUIWidget* widget, const Element* element)
{
    // The type check must come before _AnalysisConfigFile, which casts without checking.
    return BWUIWidgetBuilder::ApplyAttributes(widget, element) && dynamic_cast<BWUIAnimation*>(widget) &&
           _AnalysisConfigFile(widget, element);
}

bool BWUIAnimationBuilder::_AnalysisConfigFile(BWUIWidget* widget, const Element* element)
{
    if (const char* file = Value(element, "ConfigFile")) {
        static_cast<BWUIAnimation*>(widget)->SetConfigFile(file);
    }
    return true;
}

} // namespace brightwork
} // namespace ember
