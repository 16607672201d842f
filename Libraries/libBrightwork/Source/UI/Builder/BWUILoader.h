// Builds windows from parsed layout documents: finds a window's element by its ID, walks the
// element tree through the builders, and lists the images a window names so that they can be
// preloaded before it is built. Holds no data. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "BWSingletonClass.h"
#include "BWXmlUtil.h"

namespace ember {
namespace brightwork {

class BWUIWidget;
class BWUIWidgetBuilder;
class BWUIWindow;

class BWUILoader : public BWSingletonClass<BWUILoader>
{
public:
    typedef BWXmlUtil::Document Document;
    typedef BWXmlUtil::Element Element;

    // Empties the list; true when the window was found.
    bool GetWindowTextureFiles(Document* document, const char* windowId, std::vector<std::string>& files);
    // An autoreleased window, or null; a rejected window leaves nothing behind in a screen.
    BWUIWindow* LoadWindow(Document* document, const char* windowId);
    Element* GetWindowWidgetConfigNode(Document* document, const char* windowId);
    BWUIWindow* AnalysisWindow(Element* element);
    // Builds the element and, for kinds that build children, its subtree; a failing child ends its
    // parent's list of children and the parent is given back all the same.
    BWUIWidget* AnalysisWidget(BWUIWidgetBuilder* builder, BWUIWidget* parent, Element* element);
    void CollectTextureFiles(Element* element, std::vector<std::string>& files);

private:
    friend class BWSingletonClass<BWUILoader>;
    BWUILoader() {}
};

} // namespace brightwork
} // namespace ember
