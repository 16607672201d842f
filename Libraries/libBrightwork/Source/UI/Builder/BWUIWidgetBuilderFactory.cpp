/*
 * Looks up the builder for an element name and creates it the first time it is asked for.
 * GetBuilder searches the map, falls back to CreateBuilder and stores what that returns; the
 * destructor deletes the stored builders.
 */
#include "BWUIWidgetBuilderFactory.h"

#include <cstring>

#include "BWUIAnimationBuilder.h"
#include "BWUIAtlasLabelBuilder.h"
#include "BWUIButtonBuilder.h"
#include "BWUIFrameBuilder.h"
#include "BWUIImageViewBuilder.h"
#include "BWUIMenuBarBuilder.h"
#include "BWUIProgressViewBuilder.h"
#include "BWUIRichLabelBuilder.h"
#include "BWUIScrollViewBuilder.h"
#include "BWUITextFieldBuilder.h"
#include "BWUIWebViewBuilder.h"
#include "BWUIWindowBuilder.h"

namespace ember {
namespace brightwork {

BWUIWidgetBuilderFactory::~BWUIWidgetBuilderFactory()
{
    // The map owns its builders, so a pointer got from GetBuilder must not be deleted by the
    // caller or used after the factory is gone.
    for (auto& kv : m_builders) {
        delete kv.second;
    }
    m_builders.clear();
}

BWUIWidgetBuilder* BWUIWidgetBuilderFactory::GetBuilder(const char* name)
{
    if (!name || !*name) {
        return nullptr;
    }
    // The map's std::less<> allows a search by string_view without building a std::string.
    auto it = m_builders.find(std::string_view(name));
    if (it != m_builders.end()) {
        return it->second;
    }
    BWUIWidgetBuilder* builder = CreateBuilder(name);
    // Only real builders are stored; an unknown name is looked up afresh on each call.
    if (builder) {
        m_builders.emplace(name, builder);
    }
    return builder;
}

// Makes a new builder on every call and does not store it, so a direct caller owns the result.
// Names match exactly, including case.
BWUIWidgetBuilder* BWUIWidgetBuilderFactory::CreateBuilder(const char* name)
{
    if (!name) {
        return nullptr;
    }
    const std::string_view n(name);
    if (n == "Window") return new BWUIWindowBuilder();
    if (n == "Frame") return new BWUIFrameBuilder();
    if (n == "Panel") return new BWUIPanelBuilder();
    if (n == "ImageView") return new BWUIImageViewBuilder();
    if (n == "ProgressView") return new BWUIProgressViewBuilder();
    if (n == "RichLabel") return new BWUIRichLabelBuilder();
    if (n == "AtlasLabel") return new BWUIAtlasLabelBuilder();
    if (n == "Button") return new BWUIButtonBuilder();
    if (n == "TextField") return new BWUITextFieldBuilder();
    if (n == "ToggleButton") return new BWUIToggleButtonBuilder();
    if (n == "ScrollView") return new BWUIScrollViewBuilder();
    if (n == "TableView") return new BWUITableViewBuilder();
    if (n == "GridView") return new BWUIGridViewBuilder();
    if (n == "PageGridView") return new BWUIPageGridViewBuilder();
    if (n == "MenuBar") return new BWUIMenuBarBuilder();
    if (n == "MenuItem") return new BWUIMenuItemBuilder();
    if (n == "WebView") return new BWUIWebViewBuilder();
    if (n == "Animation") return new BWUIAnimationBuilder();
    return nullptr;
}

} // namespace brightwork
} // namespace ember
