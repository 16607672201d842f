// Feeds arbitrary bytes to the GUI layout reader as a layout file in the resource catalogue: the
// file level, both format versions, every widget kind's options, the animation list and its
// timeline. The tree that comes back is drawn once in a touch group on a headless surface and
// dropped; a 4 x 4 image and a one-frame sheet beside the layout give texture names something to
// load. Standard output (the reader's messages) goes to /dev/null.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "../support/EMTestPackage.h"
#include "ActionManager.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMEGLView.h"
#include "EMHeadlessGLSurface.h"
#include "EMPlatformFileUtilsLinux.h"
#include "EMResourceManager.h"
#include "EMScene.h"
#include "EMSpriteFrameCache.h"
#include "EMTextureCache.h"
#include "GUIReader.h"
#include "UITouchGroup.h"
#include "UIWidget.h"

// Setup runs once and builds what lasts for the process: a temporary bundle folder, three
// catalogue entries, and a running scene with one touch group. Each input then rewrites the
// package file behind those entries, reads the layout back through the resource catalogue, and
// hangs the resulting widgets in the group for a single frame. Afterwards the group is emptied and
// the shared caches are purged, in that order, so that one input's widgets, actions, frames and
// textures do not carry over into the next.
USING_NS_EM;
using namespace ember::extension;

namespace {

const unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa9, 0xf1, 0x9e, 0x7e, 0x00, 0x00, 0x00, 0x12, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x19, 0x33, 0x90, 0x2e, 0x00, 0x00, 0x3c, 0x40,
    0x1f, 0xe1, 0xe0, 0x81, 0x77, 0xb4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Defines one 2 x 2 frame, "dot.png", at the sheet's origin, so a layout can also name an image by
// frame.
const char* const kSheet =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>"
    "<key>dot.png</key><dict><key>frame</key><string>{{0,0},{2,2}}</string><key>offset</key><string>{0,0}</string>"
    "<key>sourceSize</key><string>{2,2}</string></dict></dict><key>metadata</key><dict><key>format</key>"
    "<integer>1</integer></dict></dict></plist>\n";

// Catalogue entry, package entry and read call must all use this same name, or the reader would
// not find the input.
const char* const kLayout = "fuzz/layout.json";

std::string s_packagePath;
// Retained in setup and kept for the whole run; as its child, the group below stays alive with it.
EMScene* s_scene = nullptr;
gui::TouchGroup* s_group = nullptr;

// Registers a name once; the bytes behind it change with each input. The package name must match
// the file name that ends s_packagePath.
void catalogue(const char* name)
{
    EMResourceInfo info;
    info.name = name;
    info.sourcePath = name;
    info.package = "fuzz.pkg";
    EMResourceManager::sharedResourceManager()->addResource(name, nullptr, info);
}

void writePackage(const uint8_t* data, size_t size)
{
    std::vector<testpkg::Entry> entries(3);
    entries[0].name = kLayout;
    entries[0].data.assign(reinterpret_cast<const char*>(data), size);
    entries[1].name = "fuzz/img.png";
    entries[1].data.assign(reinterpret_cast<const char*>(kPng), sizeof(kPng));
    entries[2].name = "fuzz/sheet.plist";
    entries[2].data = kSheet;
    // Stored uncompressed, so the package holds the input's bytes as they are.
    for (testpkg::Entry& e : entries) {
        e.compressed = false;
    }
    const std::string bytes = testpkg::buildPackage(entries);
    // The temporary stream closes at the end of this statement, so the package is complete on disk
    // before the reader opens it. Truncating keeps the tail of a longer earlier input out.
    std::ofstream(s_packagePath, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "emfuzzgui-XXXXXX").string();
    if (!::mkdtemp(&tmpl[0])) {
        return 1;
    }
    // The folders and the two environment variables are set up before the first engine call, ahead
    // of the query for the bundle path below.
    std::filesystem::create_directories(tmpl + "/caches");
    std::filesystem::create_directories(tmpl + "/bundle/Resource");
    ::setenv("EM_CACHES_PATH", (tmpl + "/caches").c_str(), 1);
    ::setenv("EM_BUNDLE_PATH", (tmpl + "/bundle").c_str(), 1);
    // Static because drawing continues long after this function returns.
    static EMHeadlessGLSurface surface;
    if (!surface.create(64, 64)) {
        std::fprintf(stderr, "fuzz_gui_layout: no headless GL surface\n");
        return 1;
    }
    EMDirector* director = EMDirector::sharedDirector();
    director->setOpenGLView(EMEGLView::sharedOpenGLView());
    EMPlatformFileUtils* files = EMPlatformFileUtilsLinux::sharedPlatformFileUtils();
    s_packagePath = files->getBundleRootPath() + files->getPackageDirectory(0) + "fuzz.pkg";
    std::filesystem::create_directories(std::filesystem::path(s_packagePath).parent_path());
    catalogue(kLayout);
    catalogue("fuzz/img.png");
    catalogue("fuzz/sheet.plist");
    s_scene = EMScene::create();
    s_scene->retain();
    s_group = gui::TouchGroup::create();
    s_scene->addChild(s_group);
    director->runWithScene(s_scene);
    // Draws one frame so the scene is already running when the first input arrives.
    director->drawScene();
    if (!std::freopen("/dev/null", "w", stdout)) {
        return 1;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    writePackage(data, size);
    EMAutoreleasePoolStack* pools = EMAutoreleasePoolStack::sharedPoolManager();
    pools->push();
    // A refused layout gives null; only the drawing is skipped, and the cleanup below still runs.
    if (gui::Widget* root = GUIReader::getInstance()->readLayoutFile(kLayout)) {
        s_group->addWidget(root);
        EMDirector::sharedDirector()->drawScene();
        // The group outlives the input, so it must let go of the tree here, before the pool is
        // popped.
        s_group->clear();
    }
    pools->pop();
    ActionManager::purge();
    GUIReader::purge();
    EMSpriteFrameCache::purgeSharedSpriteFrameCache();
    // Comes last: widgets and sheet frames hold textures, which count as unused only once those
    // holders are gone.
    EMTextureCache::sharedTextureCache()->removeUnusedTextures();
    return 0;
}
