// The interactive layer: it claims every touch at priority 0 whether or not it has a delegate, hands
// each phase with its GL location to the delegate, and registers once however often it is enabled.
#include <gtest/gtest.h>

#include <cmath>

#include "EMSet.h"
#include "EMTouch.h"
#include "EMTouchDispatcher.h"
#include "EMTouchHandler.h"
#include "EMArray.h"
#include "MapInteractiveLayer.h"
#include "WorldFixture.h"

using mapworld::WorldFixture;

namespace {

// A handler below the map (priority 5) that takes every touch offered to it.
class Below : public ember::EMObject, public ember::EMTargetedTouchDelegate
{
public:
    // Returning true claims the touch, so the count tells how many touches got past the map layer.
    bool emTouchBegan(ember::EMTouch*, ember::EMEvent*) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

// Writes each phase as text such as "began 10,20", so a whole sequence, with its order and places,
// is checked by comparing one list.
struct Phases : MapInteractiveDelegate
{
    void OnTouchBegan(const ember::EMCoord& p, ember::EMNode* layer) override { Note("began", p, layer); }
    void OnTouchMoved(const ember::EMCoord& p, ember::EMNode* layer) override { Note("moved", p, layer); }
    void OnTouchEnded(const ember::EMCoord& p, ember::EMNode* layer) override { Note("ended", p, layer); }
    void OnTouchCancelled(const ember::EMCoord& p, ember::EMNode* layer) override { Note("cancelled", p, layer); }
    void Note(const char* phase, const ember::EMCoord& p, ember::EMNode* layer)
    {
        // Rounded to whole points, so small float errors from the conversion to GL coordinates do
        // not break the text comparison.
        log.push_back(std::string(phase) + " " + std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y)));
        layers.push_back(layer);
    }
    std::vector<std::string> log;
    std::vector<ember::EMNode*> layers;
};

struct InteractiveLayerTest : WorldFixture
{
    void SetUp() override
    {
        WorldFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Without this check
        // the code below would go on and use a dispatcher that may not exist.
        if (HasFatalFailure()) {
            return;
        }
        touch = new ember::EMTouch();
        below = new Below();
        // Lower priorities are asked first, so this handler at 5 gets a touch only when the layer
        // at 0 has not claimed it.
        dispatcher()->addTargetedDelegate(below, 5, true);
        layer = MapInteractiveLayer::create();
        ASSERT_NE(nullptr, layer);
        // The layer is never added to a parent that would keep it alive, so the fixture holds its
        // own reference until TearDown.
        layer->retain();
    }
    // This also runs when SetUp stopped early, hence the null checks. The layer is unregistered
    // before it is released, so the dispatcher keeps no handler for it.
    void TearDown() override
    {
        if (layer) {
            layer->SetTouchEnabled(false);
            layer->release();
        }
        if (dispatcher() && below) {
            dispatcher()->removeDelegate(below);
        }
        if (below) {
            below->release();
        }
        if (touch) {
            touch->release();
        }
        WorldFixture::TearDown();
    }
    static ember::EMTouchDispatcher* dispatcher()
    {
        ember::EMDirector* d = ember::EMDirector::existingDirector();
        return d ? d->getTouchDispatcher() : nullptr;
    }
    // One phase at a view point (y runs downwards in the view: GL y = 320 - y).
    void Send(int phase, float x, float y)
    {
        // The same touch object serves every phase, since the dispatcher passes later phases only
        // to the handler that claimed that touch when it began.
        touch->setTouchInfo(0, x, y);
        ember::EMSet set;
        set.addObject(touch);
        switch (phase) {
        case 0: dispatcher()->touchesBegan(&set, nullptr); break;
        case 1: dispatcher()->touchesMoved(&set, nullptr); break;
        case 2: dispatcher()->touchesEnded(&set, nullptr); break;
        default: dispatcher()->touchesCancelled(&set, nullptr); break;
        }
    }
    size_t Registrations()
    {
        size_t n = 0;
        ember::EMArray* handlers = dispatcher()->getTargetedHandlers();
        // Counts in the dispatcher's own list instead of relying on the layer's flag. Without a
        // list the loop does not run and the count is 0.
        for (unsigned int i = 0; handlers && i < handlers->count(); ++i) {
            ember::EMTouchHandler* handler = static_cast<ember::EMTouchHandler*>(handlers->objectAtIndex(i));
            n += handler && handler->getDelegate() == layer ? 1 : 0;
        }
        return n;
    }

    ember::EMTouch* touch = nullptr;
    Below* below = nullptr;
    MapInteractiveLayer* layer = nullptr;
};

} // namespace

TEST_F(InteractiveLayerTest, WithoutADelegateItStillTakesTheTouch)
{
    // Each start is paired with an end, so no claim is left open for the next start. The count of
    // the handler below goes 1, 1, 2: it gains one only while the layer is off.
    Send(0, 10, 10);
    Send(2, 10, 10);
    EXPECT_EQ(1, below->began) << "not yet enabled: the handler below has it";
    layer->SetTouchEnabled(true);
    Send(0, 10, 10);
    Send(2, 10, 10);
    EXPECT_EQ(1, below->began);
    layer->SetTouchEnabled(false);
    Send(0, 10, 10);
    Send(2, 10, 10);
    EXPECT_EQ(2, below->began);
}

TEST_F(InteractiveLayerTest, EachPhaseReachesTheDelegateWithItsGLLocation)
{
    Phases phases;
    layer->SetDelegate(&phases);
    layer->SetTouchEnabled(true);
    // The view's y is turned over on a height of 320: 300 becomes 20 here, and 5 becomes 315 in
    // the second touch.
    Send(0, 10, 300);
    Send(1, 40, 280);
    Send(2, 50, 270);
    Send(0, 5, 5);
    Send(3, 6, 6);
    const std::vector<std::string> expected = { "began 10,20", "moved 40,40", "ended 50,50", "began 5,315",
                                                "cancelled 6,314" };
    EXPECT_EQ(expected, phases.log);
    for (ember::EMNode* node : phases.layers) {
        EXPECT_EQ(layer, node);
    }
    EXPECT_EQ(0, below->began);
    // The delegate is a local that dies at the end of this test, while the layer lives on until
    // TearDown, so the pointer is cleared first.
    layer->SetDelegate(nullptr);
}

TEST_F(InteractiveLayerTest, EnablingTwiceRegistersOnce)
{
    EXPECT_EQ(0u, Registrations());
    layer->SetTouchEnabled(true);
    layer->SetTouchEnabled(true);
    EXPECT_TRUE(layer->IsTouchOn());
    EXPECT_EQ(1u, Registrations());
    layer->SetTouchEnabled(false);
    // Switching off twice must be as harmless as switching on twice; TearDown relies on this when
    // it disables the layer once more.
    layer->SetTouchEnabled(false);
    EXPECT_FALSE(layer->IsTouchOn());
    EXPECT_EQ(0u, Registrations());
}
