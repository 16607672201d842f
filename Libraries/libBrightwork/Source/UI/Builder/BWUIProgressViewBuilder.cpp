/*
 * Makes a progress view and sets it up in three steps, stopping at the first that returns false:
 * common attributes, type, image.
 */
#include "BWUIProgressViewBuilder.h"

#include <cstring>

#include "BWUIProgressView.h"

namespace ember {
namespace brightwork {

BWUIWidget* BWUIProgressViewBuilder::CreateWidget() { return BWUIProgressView::create(); }

bool BWUIProgressViewBuilder::ApplyAttributes(BWUIWidget* widget, const Element* element)
{
    // The handlers cast the widget unchecked, so the type test must come before them.
    return BWUIWidgetBuilder::ApplyAttributes(widget, element) && dynamic_cast<BWUIProgressView*>(widget) &&
           _AnalysisProgressType(widget, element) && _AnalysisProgressImage(widget, element);
}

bool BWUIProgressViewBuilder::_AnalysisProgressType(BWUIWidget* widget, const Element* element)
{
    const char* t = BWXmlUtil::GetAttribute(element, "ProgressType");
    // The match is exact and case-sensitive: "Radial" gives a bar.
    static_cast<BWUIProgressView*>(widget)->SetProgressType(!std::strcmp(t, "radial") ? kBWProgressRadial : kBWProgressBar);
    return true;
}

bool BWUIProgressViewBuilder::_AnalysisProgressImage(BWUIWidget* widget, const Element* element)
{
    // Without an image attribute the view keeps the image it has.
    if (const char* image = Value(element, "ProgressImage")) {
        static_cast<BWUIProgressView*>(widget)->SetProgressImage(image);
    }
    return true;
}

} // namespace brightwork
} // namespace ember
