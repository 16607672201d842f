// Feeds arbitrary bytes to the window loader as a layout file, the way the screen controller takes
// one from the resource update: parse in place, list the window's images, build the window. The
// window asked for is the first Window element's ID (or "W"). Widgets need a GL context, so one
// headless surface and the UI system live for the whole run; the log goes to /dev/null. Rich-text
// fonts are kept per file, size, style and colour for the life of the process, which random
// layouts would grow without end, so they are dropped once no label is left to use them.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "BWRichFontFactory.h"
#include "BWUILoader.h"
#include "BWUISystem.h"
#include "BWUIWindow.h"
#include "BWXmlUtil.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMHeadlessGLSurface.h"

USING_NS_EM;
using namespace ember::brightwork;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static EMHeadlessGLSurface surface;
    if (!surface.create(64, 64)) {
        std::fprintf(stderr, "fuzz_layout: no headless GL surface\n");
        return 1;
    }
    EMDirector::sharedDirector()->setOpenGLView(EMEGLView::sharedOpenGLView());
    if (!BWUISystem::GetInstance()->Initialize(960, 640, 1)) {
        std::fprintf(stderr, "fuzz_layout: no UI system\n");
        return 1;
    }
    if (!std::freopen("/dev/null", "w", stdout)) {
        return 1;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    BWXmlUtil::Document doc;
    if (!BWXmlUtil::ParseXml(&doc, text.data())) {
        return 0;
    }
    std::string id = "W";
    if (BWXmlUtil::Element* root = doc.first_node()) {
        if (BWXmlUtil::Element* window = root->first_node("Window")) {
            id = BWXmlUtil::GetAttribute(window, "ID");
        }
    }
    EMAutoreleasePoolStack* pools = EMAutoreleasePoolStack::sharedPoolManager();
    pools->push();
    BWUILoader* loader = BWUILoader::GetInstance();
    std::vector<std::string> files;
    const bool found = loader->GetWindowTextureFiles(&doc, id.c_str(), files);
    BWUIWindow* window = loader->LoadWindow(&doc, id.c_str());
    // A window is only ever built from a layout that names it.
    if (window && !found) {
        __builtin_trap();
    }
    pools->pop();
    BWRichFontFactory* fonts = BWRichFontFactory::GetInstance();
    if (fonts->GetFontCount() > 32) {
        fonts->Purge();
    }
    return 0;
}
