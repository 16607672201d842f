// A character view wholly off the window is neither visited nor drawn; one that reaches into it by any
// of its parts (figure, shadow, name) draws what a full visit draws, pixel for pixel, read back from
// the surface.
#include "CharacterFixture.h"

#include "BWRichLabel.h"
#include "CharacterView.h"
#include "EMSprite.h"
#include "EMTestGL.h"
#include "TargetedTouchArmature.h"

#include <GLES2/gl2.h>

using chartest::CharacterFixture;

namespace {

class ViewWindowTest : public CharacterFixture
{
protected:
    // The surface after a clear and `visit` of the view.
    template <typename Visit>
    std::vector<uint8_t> Drawn(Visit visit, unsigned* draws)
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        ember::test::EMTestGL::resetCallCounts();
        visit();
        glFinish();
        *draws = ember::test::EMTestGL::callCount("glDrawElements") + ember::test::EMTestGL::callCount("glDrawArrays");
        return gl.pixels();
    }
};

} // namespace

TEST_F(ViewWindowTest, AViewOffTheWindowDrawsNothingAndOneReachingIntoItDrawsAsAFullVisit)
{
    AddPng("shadow.png", 24, 12, 0x4060A0C0);
    AddFile("6_0_stand.ExportJson", "{}");
    // A 16 x 24 figure standing on the view's origin, its shadow centred there, its name above.
    DefineArmature("6_0_stand", "6_0_stand", "stand_f.png", 0xFF3000FF, 0, 12, true, 16, 24);
    CharacterView* view = CharacterManager::GetInstance()->CreateView(6);
    ASSERT_NE(nullptr, view);
    view->SetNameText("Edge", ember::emRgba8{ 238, 238, 238, 255 }, 0);
    ASSERT_NE(nullptr, view->GetArmature());
    ASSERT_NE(nullptr, view->GetShadow());
    ASSERT_NE(nullptr, view->GetNameLabel());
    view->GetArmature()->update(chartest::kFrame);
    const float nameY = view->GetNameLabel()->getPosition().y;
    ASSERT_GT(nameY, 24.0f);

    struct Case
    {
        const char* what;
        float x, y;
        bool drawn;
    };
    const Case cases[] = {
        { "inside", 32, 20, true },
        { "figure over the left edge", -5, 20, true },
        { "figure over the right edge", 69, 20, true },
        { "shadow's top row over the top edge", 32, 64 + 5, true },
        { "name alone over the bottom edge", 32, -nameY - 4, true },
        { "mirrored figure over the left edge", -5, 20, true },
        { "far right", 200, 20, false },
        { "below, name and all", 32, -nameY - 80, false },
        { "above", 32, 100, false },
        { "left and below", -100, -100, false },
    };
    for (const Case& c : cases) {
        const bool mirrored = std::string(c.what).rfind("mirrored", 0) == 0;
        view->GetArmature()->setScaleX(mirrored ? -1.0f : 1.0f);
        view->setPosition(ember::EMCoord(c.x, c.y));
        unsigned culledDraws = 0;
        unsigned fullDraws = 0;
        const std::vector<uint8_t> culled = Drawn([&] { view->visit(); }, &culledDraws);
        // The engine's visit, which draws every part whatever it covers.
        const std::vector<uint8_t> full = Drawn([&] { view->ember::EMNode::visit(); }, &fullDraws);
        EXPECT_TRUE(culled == full) << c.what;
        const bool anyLit = std::any_of(full.begin(), full.end(), [](uint8_t b) { return b != 0; });
        EXPECT_EQ(c.drawn, anyLit) << c.what;
        if (c.drawn) {
            EXPECT_GT(culledDraws, 0u) << c.what;
        } else {
            EXPECT_EQ(0u, culledDraws) << c.what;
        }
    }
}
