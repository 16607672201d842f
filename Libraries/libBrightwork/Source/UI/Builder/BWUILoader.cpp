/*
 * Finds a window's element by ID in a parsed XML document and either builds its widget tree or
 * lists the image files it names. Building asks the factory for a builder by element name, lets it
 * create the widget under its parent, and recurses through AnalysisWidget. Failures weigh
 * differently by depth: a direct child that fails rejects the whole window, while a deeper one
 * only cuts short its parent's children.
 */
#include "BWUILoader.h"

#include <cstring>

#include "BWLog.h"
#include "BWUIWidgetBuilder.h"
#include "BWUIWidgetBuilderFactory.h"
#include "BWUIWindow.h"

namespace ember {
namespace brightwork {

BWUILoader::Element* BWUILoader::GetWindowWidgetConfigNode(Document* document, const char* windowId)
{
    if (!windowId || !*windowId) {
        return nullptr;
    }
    Element* root = document ? document->first_node() : nullptr;
    if (!root) {
        BW_LOG_ERROR("Root Element Not Found!");
        return nullptr;
    }
    // Only direct children of the root are searched. A window without an ID is logged and passed
    // over, and with duplicate IDs the first one wins.
    for (Element* e = root->first_node("Window"); e; e = e->next_sibling("Window")) {
        const char* id = BWXmlUtil::GetAttribute(e, "ID");
        if (!*id) {
            BW_LOG_ERROR("Window ID Property Must Be Declared!");
            continue;
        }
        if (!std::strcmp(id, windowId)) {
            return e;
        }
    }
    BW_LOG_ERROR("Window Config Not Found!");
    return nullptr;
}

BWUIWindow* BWUILoader::LoadWindow(Document* document, const char* windowId)
{
    // A window that was not found arrives as null and comes back as null.
    return AnalysisWindow(GetWindowWidgetConfigNode(document, windowId));
}

BWUIWindow* BWUILoader::AnalysisWindow(Element* element)
{
    if (!element) {
        return nullptr;
    }
    BWUIWidgetBuilderFactory* factory = BWUIWidgetBuilderFactory::GetInstance();
    BWUIWidgetBuilder* builder = factory->GetBuilder("Window");
    if (!builder) {
        BW_LOG_ERROR("Window Builder Not Found!");
        return nullptr;
    }
    BWUIWindow* window = dynamic_cast<BWUIWindow*>(builder->BuildWidget(nullptr, element));
    if (!window) {
        return nullptr;
    }
    for (Element* child = element->first_node(); child; child = child->next_sibling()) {
        const char* name = BWXmlUtil::GetElementName(child);
        // Text directly inside the window rejects it; the window is autoreleased and held by nothing.
        if (!*name) {
            return nullptr;
        }
        BWUIWidgetBuilder* childBuilder = factory->GetBuilder(name);
        // An element name without a builder is skipped together with everything below it, and does
        // not reject the window.
        if (!childBuilder) {
            continue;
        }
        if (!AnalysisWidget(childBuilder, window, child)) {
            return nullptr;
        }
    }
    return window;
}

BWUIWidget* BWUILoader::AnalysisWidget(BWUIWidgetBuilder* builder, BWUIWidget* parent, Element* element)
{
    if (!builder) {
        return nullptr;
    }
    BWUIWidget* widget = builder->BuildWidget(parent, element);
    // For a builder that builds no children, nested elements are never visited; the widget itself
    // is still a success.
    if (!widget || !builder->IsBuildChildren()) {
        return widget;
    }
    BWUIWidgetBuilderFactory* factory = BWUIWidgetBuilderFactory::GetInstance();
    for (Element* child = element->first_node(); child; child = child->next_sibling()) {
        const char* name = BWXmlUtil::GetElementName(child);
        // Text has no element name, so it ends the child list: widgets written before it are kept,
        // and elements after it are not built.
        if (!*name) {
            break;
        }
        BWUIWidgetBuilder* childBuilder = factory->GetBuilder(name);
        if (!childBuilder) {
            continue;
        }
        // The failed child and its later siblings are left out, but this widget is still returned.
        // In Window > Frame > Button, a failing Button leaves the Frame in place and the window
        // loads; a failing Frame would reject the window.
        if (!AnalysisWidget(childBuilder, widget, child)) {
            break;
        }
    }
    return widget;
}

// Walks the tree depth first and appends to the list, the element's own files before those of its
// children. Names are not checked for duplicates, so an image used by two widgets appears twice.
void BWUILoader::CollectTextureFiles(Element* element, std::vector<std::string>& files)
{
    if (!element) {
        return;
    }
    static const char* const names[] = { "SingleSpriteImage",       "NineSpriteImage",        "NormalSpriteImage",
                                         "NormalNineSpriteImage",   "PressedSpriteImage",     "PressedNineSpriteImage",
                                         "DisabledSpriteImage",     "DisabledNineSpriteImage", "ProgressImage",
                                         "LockImage",               "CharMapFile" };
    // Text nodes are visited too but have no attributes to read.
    if (element->type() == rapidxml::node_element) {
        for (const char* n : names) {
            const char* v = BWXmlUtil::GetAttribute(element, n);
            if (*v) {
                files.emplace_back(v);
            }
        }
    }
    for (Element* child = element->first_node(); child; child = child->next_sibling()) {
        CollectTextureFiles(child, files);
    }
}

bool BWUILoader::GetWindowTextureFiles(Document* document, const char* windowId, std::vector<std::string>& files)
{
    // Cleared before the search, so a false result always comes with an empty list and never with
    // files from an earlier call.
    files.clear();
    Element* window = GetWindowWidgetConfigNode(document, windowId);
    if (!window) {
        return false;
    }
    CollectTextureFiles(window, files);
    return true;
}

} // namespace brightwork
} // namespace ember
