// A system message's picture fetched from a loopback peer and handed to its target (or nothing for
// bytes that are no picture, or no reply), and the link page's web view as the container's content.
#include "../user/LumoUserFixture.h"

#include "EMTestTextures.h"
#include "LumoMesWebView.h"
#include "LumoMessageHandle.h"
#include "UIImage.h"

using lumotest::LumoUserTest;

namespace {

class PictureTarget : public LumoTarget
{
public:
    PictureTarget()
    {
        answerAction("picture:", [this](const std::any& a) {
            const auto* r = std::any_cast<LumoImageReply>(&a);
            ASSERT_NE(nullptr, r);
            ++calls;
            width = r->image ? r->image->size().width : -1;
            error = r->error.has_value();
        });
    }
    int calls = 0;
    float width = 0;
    bool error = false;
};

} // namespace

class LumoMessagePictureTest : public LumoUserTest
{
};

TEST_F(LumoMessagePictureTest, ThePictureGoesToItsTargetAndItsAddressIsForgotten)
{
    const std::vector<unsigned char> png = ember::test::EMTestEncodePng(4, 2, std::vector<uint32_t>(8, 0xff0000ffu));
    ASSERT_FALSE(png.empty());
    HttpPeer::Answer picture;
    picture.body.assign(png.begin(), png.end());
    peer.answer("/pic.png", picture);
    HttpPeer::Answer text;
    text.body = "not a picture";
    peer.answer("/text.png", text);
    const struct
    {
        const char* name;
        std::string url;
        float width;
        bool error;
    } cases[] = {
        { "a picture", peer.url("/pic.png"), 4, false },
        { "bytes that are no picture", peer.url("/text.png"), -1, false },
        { "no reply", "http://127.0.0.1:" + std::to_string(HttpPeer::closedPort()) + "/pic.png", -1, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* target = new PictureTarget();
        content.set("usermsg_pic_url", c.url);
        LumoMessageHandle::getImage(target, "picture:");
        ASSERT_TRUE(until([&] { return target->calls > 0; }));
        frames(2);
        EXPECT_EQ(1, target->calls);
        EXPECT_EQ(c.width, target->width);
        EXPECT_EQ(c.error, target->error);
        EXPECT_FALSE(content.has("usermsg_pic_url"));
        target->release();
    }
    // Without an address nothing is fetched and nothing is called.
    const size_t before = peer.requests().size();
    auto* target = new PictureTarget();
    LumoMessageHandle::getImage(target, "picture:");
    frames(5);
    EXPECT_EQ(0, target->calls);
    EXPECT_EQ(before, peer.requests().size());
    // A target that does not answer the action: the fetch still ends and forgets the address.
    content.set("usermsg_pic_url", peer.url("/pic.png"));
    LumoMessageHandle::getImage(target, "other:");
    ASSERT_TRUE(until([&] { return !content.has("usermsg_pic_url"); }));
    EXPECT_EQ(0, target->calls);
    EXPECT_EQ(1u, target->retainCount());
    target->release();
}

TEST_F(LumoMessagePictureTest, TheLinkPageHoldsNoFieldAndASmallFixedRectangle)
{
    const struct
    {
        ember::EMBounds frame;
        ember::EMBounds rect;
    } cases[] = {
        { { 0, 0, 300, 200 }, { 1, 1, 100, 160 } },
        { { 10, 20, 50, 10 }, { 1, 1, 100, 8 } },
        { { 0, 0, 0, 0 }, { 1, 1, 100, 0 } },
    };
    for (const auto& c : cases) {
        LumoMesWebView* v = LumoMesWebView::create(c.frame);
        ASSERT_NE(nullptr, v);
        EXPECT_EQ(nullptr, v->findFirstResponder());
        EXPECT_EQ(c.rect, v->findFirstResponderRect());
    }
    // As the account container's content it shows a page's text.
    LumoContainerV* container = LumoContainerV::create(ember::EMBounds(0, 0, 320, 200));
    LumoMesWebView* page = LumoMesWebView::create(ember::EMBounds(0, 0, 300, 150));
    container->setContentView(page, 0);
    page->loadHTMLString("<p>hello page</p>", std::string());
    EXPECT_EQ(page, container->content());
    EXPECT_NE(std::string::npos, page->pageText().find("hello page"));
}
