// The web page widget with a loopback HTTP peer: its rectangle on the contain screen, the spinner
// around a load, a failed load keeping the old page, a tapped link loading in the same view, the
// view and spinner leaving the screen with the widget, and the transfer's bounds (http(s) only,
// certificates checked, time and size limited).
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <string>

#include "BWUILayerNode.h"
#include "BWUIScreen.h"
#include "BWUISystem.h"
#include "BWUIWebView.h"
#include "EAGLView.h"
#include "InputFixture.h"
#include "EMDirector.h"
#include "EMScene.h"
#include "HttpPeer.h"
#include "UIWebViewBridge.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

// Drives a real BWUIWebView in a drawn scene against a peer on the loopback. SetUp builds a 960 x
// 640 window, makeWeb puts the widget into it, and a test then starts a load and calls pump until
// that load ends, well or badly. page() and spinner() go through the widget's bridge, so they need
// web to be set: call them only after makeWeb. Page rectangles are in the 512 x 384 surface with y
// growing downwards, while widget positions count upwards.
struct WebViewTest : inputtest::ViewFixture
{
    void SetUp() override
    {
        ViewFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so the failure has to
        // be looked for here before the director is used.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_FALSE(BWUISystem::GetInstance()->GetScreens().empty());
        scene = EMScene::create();
        scene->addChild(BWUILayerAsNode(BWUISystem::GetInstance()->GetRootLayer()));
        director->runWithScene(scene);
        window = BWUIWidget::create();
        window->setAnchorPoint(EMCoord(0, 0));
        window->SetSize(960, 640);
        BWUISystem::GetInstance()->GetScreens()[0]->AddWidget(window);
        // The page is not opaque, so the clear colour shows through it. White gives the spinner
        // box a known grey and lets a dark pixel count as text.
        glClearColor(1, 1, 1, 1);
        director->drawScene();
        ASSERT_TRUE(peer.isListening());
    }
    void TearDown() override
    {
        // Null when the test has destroyed the widget itself or SetUp stopped early. The widget
        // goes before the base fixture, because its page sits in the overlay root of that
        // fixture's view.
        if (web) {
            web->removeFromParentAndCleanup(true);
            web->release();
        }
        ViewFixture::TearDown();
    }
    // Owned by the test, so that releasing it destroys it at once.
    BWUIWebView* makeWeb()
    {
        web = new BWUIWebView();
        EXPECT_TRUE(web->init());
        web->setAnchorPoint(EMCoord(0, 0));
        web->setPosition(300, 200);
        window->AddWidget(web);
        web->SetSize(300, 150);
        return web;
    }
    UIWebView* page() { return web->GetBridge()->webView(); }
    UIIndicatorViewEx* spinner() { return web->GetBridge()->indicatorView(); }
    // Frames with the socket waited on: bounded by the count, no sleeping on the scheduler.
    bool pump(int frames = 400)
    {
        // step(20) waits on the socket for up to 20 ms and the frame runs the scheduler, so 400
        // rounds wait about 8 s at most. True means only that the load has ended: a refused or
        // failed one ends too, so callers check the text as well.
        for (int i = 0; i < frames && page()->isLoading(); ++i) {
            page()->step(20);
            director->drawScene();
        }
        return !page()->isLoading();
    }
    static HttpPeer::Answer html(const std::string& body, int status = 200)
    {
        HttpPeer::Answer a;
        a.status = status;
        // Any status but 200 gets this one reason, so a test that wants another code has to set
        // the reason itself.
        a.reason = status == 200 ? "OK" : "Not Found";
        a.headers.push_back("Content-Type: text/html; charset=utf-8");
        a.body = body;
        return a;
    }

    EMScene* scene = nullptr;
    BWUIWidget* window = nullptr;
    BWUIWebView* web = nullptr;
    HttpPeer peer;
};

using inputtest::expectBounds;

} // namespace

TEST_F(WebViewTest, RectangleFollowsSizeUpdatesNotMoves)
{
    makeWeb();
    // The 960 x 640 window fits the 512 wide surface at 512 / 960 = 0.5333, which leaves a band of
    // (384 - 341.33) / 2 = 21.33 above and below. So x is 300 * 0.5333 = 160, the size 160 x 80,
    // the bottom edge 200 * 0.5333 + 21.33 = 128 from below, and the top 384 - 128 - 80 = 176.
    expectBounds(web->GetNativeRect(), 160, 176, 160, 80);
    expectBounds(page()->frame(), 160, 176, 160, 80);
    EXPECT_EQ(page()->superview(), view->overlayRoot());
    EXPECT_EQ(spinner()->superview(), page());
    // The spinner box sits centred in the page.
    expectBounds(spinner()->frame(), 50, 10, 60, 60);
    EXPECT_TRUE(spinner()->isHidden());
    EXPECT_FALSE(page()->isOpaque());
    EXPECT_TRUE(page()->scalesPageToFit());
    // The move alone leaves the page's frame as it was. The next SetSize works the rectangle out
    // afresh and so picks up the new position along with the new size.
    web->setPosition(0, 0);
    expectBounds(page()->frame(), 160, 176, 160, 80);
    web->SetSize(150, 75);
    // At the window's origin: (0, 21.33) on the surface, 80 x 40.
    expectBounds(page()->frame(), 0, 384 - 21.333f - 40, 80, 40);
}

TEST_F(WebViewTest, AnEmptyAddressSendsNothing)
{
    makeWeb();
    web->SetURL("");
    web->SetURL(nullptr);
    EXPECT_FALSE(page()->isLoading());
    EXPECT_TRUE(spinner()->isHidden());
    // A wait, not a plain count, so that a request sent by mistake has time to reach the peer's
    // thread.
    EXPECT_FALSE(peer.waitForRequests(1, 100));
}

TEST_F(WebViewTest, TheSpinnerShowsUntilThePageTextArrives)
{
    HttpPeer::Answer notice = html("<html><head><title>x</title><script>hidden()</script></head>"
                                   "<body><h1>Notice</h1><p>Servers&nbsp;restart at <b>10:00</b>.</p></body></html>");
    // Held a second, so the first frame surely draws before the text is in, however loaded the
    // machine: an answer at once could arrive within that frame's update and hide the spinner.
    notice.delayMs = 1000;
    peer.answer("/notice", notice);
    makeWeb();
    web->SetURL(peer.url("/notice").c_str());
    EXPECT_FALSE(spinner()->isHidden());
    EXPECT_TRUE(spinner()->indicator()->isAnimating());
    // The box: 70 % black over the white scene, at the page's centre; white spokes in its middle.
    director->drawScene();
    uint8_t box[4], wheel[4];
    const EMBounds& at = page()->frame();
    // The box spans x 50 to 110 in the page, so x 55 lies inside its left edge, clear of the
    // wheel. glReadPixels counts rows from the bottom: surface row 176 + 40 = 216 is read as 383 -
    // 216 = 167. White under 70 % black leaves 0.3 * 255 = 76.5.
    glReadPixels(int(at.origin.x) + 55, 383 - (int(at.origin.y) + 40), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, box);
    EXPECT_NEAR(box[0], 77, 3);
    int white = 0;
    // Samples 37 pixels across the page's centre. The wheel is turning, so the check asks for more
    // than four bright pixels rather than for spokes at fixed places.
    for (int dx = -18; dx <= 18; ++dx) {
        glReadPixels(int(at.origin.x) + 80 + dx, 383 - (int(at.origin.y) + 40), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                     wheel);
        white += wheel[0] > 150 ? 1 : 0;
    }
    EXPECT_GT(white, 4);
    ASSERT_TRUE(pump());
    EXPECT_TRUE(spinner()->isHidden());
    // The title and the script leave no text, the heading and the paragraph each end in a newline,
    // the bold run joins its neighbours, and the entity stays a no-break space (C2 A0 in UTF-8).
    EXPECT_EQ(page()->pageText(), "Notice\nServers\xC2\xA0restart at 10:00.\n");
    ASSERT_EQ(peer.requests().size(), 1u);
    EXPECT_EQ(peer.requests()[0].path, "/notice");

    // Dark text shows inside the page's rectangle, nothing outside it.
    director->drawScene();
    std::vector<uint8_t> px(512 * 384 * 4);
    glReadPixels(0, 0, 512, 384, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    int inside = 0, outside = 0;
    const EMBounds& r = page()->frame();
    for (int y = 0; y < 384; ++y) {
        for (int x = 0; x < 512; ++x) {
            const uint8_t* p = &px[(size_t(y) * 512 + x) * 4];
            if (p[0] > 128) {
                continue;
            }
            // The buffer's first row is the bottom one, while the page's rectangle counts from the
            // top.
            int top = 383 - y;
            bool in = x >= r.getMinX() && x < r.getMaxX() && top >= r.getMinY() && top < r.getMaxY();
            (in ? inside : outside)++;
        }
    }
    EXPECT_GT(inside, 30);
    EXPECT_EQ(outside, 0);
}

TEST_F(WebViewTest, ANotFoundHidesTheSpinnerAndKeepsTheOldPage)
{
    peer.answer("/a", html("<p>First</p>"));
    // The error answer carries readable text of its own, so the final check would see it if the
    // body of a 404 were shown.
    peer.answer("/gone", html("<p>Missing page</p>", 404));
    makeWeb();
    web->SetURL(peer.url("/a").c_str());
    ASSERT_TRUE(pump());
    web->SetURL(peer.url("/gone").c_str());
    EXPECT_FALSE(spinner()->isHidden());
    ASSERT_TRUE(pump());
    EXPECT_TRUE(spinner()->isHidden());
    EXPECT_EQ(page()->pageText(), "First\n");
}

TEST_F(WebViewTest, ATappedLinkLoadsInTheSameView)
{
    // The relative address resolves against /start, which gives /rules/two.html, the path the peer
    // answers next.
    peer.answer("/start", html("<p>Read the <a href=\"rules/two.html\">rules</a> first.</p>"));
    peer.answer("/rules/two.html", html("<p>Second page</p>"));
    makeWeb();
    web->SetURL(peer.url("/start").c_str());
    ASSERT_TRUE(pump());
    const std::string link = peer.url("/rules/two.html");
    EMBounds at = page()->rectOfLink(link);
    ASSERT_GT(at.size.width, 0);
    int32_t id = 1;
    // rectOfLink answers in the page's coordinates and the view takes touches in the surface's, so
    // the page's origin is added. The touch aims at the link's middle and ends where it began,
    // which makes it a tap.
    float x = page()->frame().origin.x + at.origin.x + at.size.width / 2;
    float y = page()->frame().origin.y + at.origin.y + at.size.height / 2;
    view->touchesBegan(1, &id, &x, &y);
    view->touchesEnded(1, &id, &x, &y);
    EXPECT_TRUE(page()->isLoading());
    EXPECT_FALSE(spinner()->isHidden());
    ASSERT_TRUE(pump());
    EXPECT_EQ(page()->pageText(), "Second page\n");
    EXPECT_EQ(page()->pageURL(), link);
    EXPECT_EQ(page()->superview(), view->overlayRoot());
    ASSERT_EQ(peer.requests().size(), 2u);
    EXPECT_EQ(peer.requests()[1].path, "/rules/two.html");
}

TEST_F(WebViewTest, DestroyingTheWidgetMidLoadRemovesViewAndSpinner)
{
    HttpPeer::Answer hold;
    hold.never = true;
    peer.answer("/slow", hold);
    makeWeb();
    web->SetURL(peer.url("/slow").c_str());
    // Waits until the peer holds the request, for 250 * 20 ms = 5 s at most, so that the widget is
    // destroyed with its transfer under way and not before it has begun.
    for (int i = 0; i < 250 && peer.requests().empty(); ++i) {
        page()->step(20);
    }
    ASSERT_EQ(peer.requests().size(), 1u);
    EXPECT_FALSE(spinner()->isHidden());
    web->removeFromParentAndCleanup(true);
    web->release();
    // Keeps TearDown from releasing the widget a second time.
    web = nullptr;
    EXPECT_TRUE(view->overlayRoot()->subviews().empty());
    director->drawScene();  // no transfer is stepped any more
}

TEST_F(WebViewTest, HidingHidesThePageShowingBringsItBackAndDisablingChangesNothing)
{
    makeWeb();
    web->SetVisible(false);
    EXPECT_TRUE(page()->isHidden());
    web->SetVisible(true);
    EXPECT_FALSE(page()->isHidden());
    web->SetEnabled(false, true, false);
    EXPECT_TRUE(page()->isUserInteractionEnabled());
    EXPECT_FALSE(page()->isHidden());
}

TEST_F(WebViewTest, OnlyWebAddressesLoadAndRedirectsStayOnTheWeb)
{
    peer.answer("/ok", html("<p>Kept</p>"));
    peer.redirect("/to-file", "file:///etc/hostname");
    makeWeb();
    web->SetURL(peer.url("/ok").c_str());
    ASSERT_TRUE(pump());
    // A file address is turned down before any load starts, so isLoading is false at once. The
    // redirect below begins as an ordinary http load and fails only on its answer, so that one has
    // to be pumped to its end.
    web->SetURL("file:///etc/hostname");
    EXPECT_FALSE(page()->isLoading());
    web->SetURL(peer.url("/to-file").c_str());
    ASSERT_TRUE(pump());
    EXPECT_EQ(page()->pageText(), "Kept\n");
    EXPECT_TRUE(spinner()->isHidden());
}

TEST_F(WebViewTest, ASelfSignedCertificateIsRefused)
{
    HttpPeer tls(HttpPeer::Mode::kTls);
    ASSERT_TRUE(tls.isListening());
    tls.answer("/secret", html("<p>Should not show</p>"));
    makeWeb();
    web->SetURL(tls.url("/secret").c_str());
    ASSERT_TRUE(pump());
    // No page was loaded before this one, so the text is empty rather than that of an older page.
    EXPECT_EQ(page()->pageText(), "");
    // No request gets through the refused handshake (a bounded wait on the peer's thread).
    EXPECT_FALSE(tls.waitForRequests(1, 300));
    EXPECT_GE(tls.failedHandshakes(), 1);
    EXPECT_TRUE(spinner()->isHidden());
}

TEST_F(WebViewTest, TransfersAreBoundedInTimeAndSize)
{
    peer.answer("/big", html("<p>" + std::string(5000, 'x') + "</p>"));
    HttpPeer::Answer hold;
    hold.never = true;
    peer.answer("/stuck", hold);
    makeWeb();
    // 400 ms and 1000 bytes, each tested by its own page. The /big body has 3 + 5000 + 4 = 5007
    // bytes and breaks the size limit, while /stuck sends nothing and can end only by the time
    // limit.
    page()->setLimits(400, 1000);
    web->SetURL(peer.url("/big").c_str());
    ASSERT_TRUE(pump());
    EXPECT_EQ(page()->pageText(), "");
    web->SetURL(peer.url("/stuck").c_str());
    ASSERT_TRUE(pump(200));  // 400 ms of transfer time, far fewer than 200 waits of 20 ms
    EXPECT_TRUE(spinner()->isHidden());
}

TEST_F(WebViewTest, ALongPageScrollsWithinItsBoundsAndADragIsNoTap)
{
    std::string body;
    for (int i = 0; i < 40; ++i) {
        body += "<p>Line " + std::to_string(i) + " <a href=\"/never\">link</a></p>";
    }
    peer.answer("/long", html(body));
    makeWeb();
    web->SetURL(peer.url("/long").c_str());
    ASSERT_TRUE(pump());
    const float height = page()->frame().size.height;
    ASSERT_GT(page()->contentHeight(), 4 * height);
    // Takes distances from the page's top edge. The finger makes a single move and lifts where
    // that move ended.
    auto drag = [&](float fromY, float toY) {
        int32_t id = 2;
        float x = page()->frame().origin.x + 20;
        float y = page()->frame().origin.y + fromY;
        view->touchesBegan(1, &id, &x, &y);
        y = page()->frame().origin.y + toY;
        view->touchesMoved(1, &id, &x, &y);
        view->touchesEnded(1, &id, &x, &y);
    };
    // Moving the finger up by 40 scrolls the page down by 40. The next drag would take the offset
    // to 40 - 60 = -20.
    drag(60, 20);
    EXPECT_FLOAT_EQ(page()->scrollOffset(), 40);
    drag(10, 70);  // back past the top: held at 0
    EXPECT_FLOAT_EQ(page()->scrollOffset(), 0);
    // Forty drags of 70 add up to 2800, more than the page can scroll, so the offset must stop at
    // the content height less the view's height.
    for (int i = 0; i < 40; ++i) {
        drag(75, 5);
    }
    EXPECT_FLOAT_EQ(page()->scrollOffset(), page()->contentHeight() - height);
    EXPECT_FALSE(page()->isLoading());  // the drags ended over links but tapped none
    EXPECT_EQ(peer.requests().size(), 1u);
}

TEST_F(WebViewTest, FramesAloneCarryTheTransferToItsEnd)
{
    peer.answer("/frame", html("<p>By frames</p>"));
    makeWeb();
    web->SetURL(peer.url("/frame").c_str());
    // Once the peer has written its whole answer, a few frames read it: the scheduler steps it.
    for (int i = 0; i < 200 && !peer.waitForAnswered(1, 10); ++i) {
        director->drawScene();
    }
    for (int i = 0; i < 200 && page()->isLoading(); ++i) {
        director->drawScene();
    }
    EXPECT_FALSE(page()->isLoading());
    EXPECT_EQ(page()->pageText(), "By frames\n");
}

TEST_F(WebViewTest, TheBridgeShowsHtmlTextAndFilesWithoutTheNetwork)
{
    makeWeb();
    UIWebViewBridge* bridge = web->GetBridge();
    // This call takes the markup itself. The bridge's loadHTMLString below takes a file's path,
    // unlike the page's method of that name, which takes markup and a base address.
    bridge->loadHtmlScript("<p>Inline <a href=\"http://example.test/x\">away</a></p>");
    EXPECT_EQ(page()->pageText(), "Inline away\n");
    EXPECT_TRUE(spinner()->isHidden());
    EXPECT_GT(page()->rectOfLink("http://example.test/x").size.width, 0);

    char path[] = "/tmp/webviewXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string file = "<p>From <a href=\"other.html\">a file</a></p>";
    ASSERT_EQ(write(fd, file.data(), file.size()), ssize_t(file.size()));
    close(fd);
    bridge->loadHTMLString(path);
    // The file is gone before the text is checked, so the load has to read it within the call.
    unlink(path);
    // Relative links of a file page are plain text: only web addresses are links.
    EXPECT_EQ(page()->pageText(), "From a file\n");
    // A link would split the paragraph into several runs, so a single run shows that the words of
    // the link were kept as plain text.
    EXPECT_EQ(page()->paragraphs()[0].runs.size(), 1u);
    bridge->loadHTMLString("/no/such/file.html");
    EXPECT_EQ(page()->pageText(), "From a file\n");
    EXPECT_TRUE(peer.requests().empty());
}

TEST_F(WebViewTest, WideCharactersBreakLikeRichTextAndTheLastLineIsInReach)
{
    makeWeb();
    // Gives a page of about 106.7 x 32 on the surface, narrow enough to break sixty wide
    // characters over several lines and too low to show them all.
    web->SetSize(200, 60);
    std::string wide;
    for (int i = 0; i < 60; ++i) {
        wide += "\xE6\xB1\x89";  // U+6C49, one of the wide ranges
    }
    struct Case
    {
        const char* what;
        std::string html;
        int minLines;
    };
    const Case cases[] = {
        { "sixty wide characters", "<p><a href=\"http://example.test/first\">" + wide + "</a><a href=\"http://example.test/last\">\xE5\xAD\x97</a></p>", 4 },
        { "wide characters between words",
          "<p><a href=\"http://example.test/first\">words " + wide + " and more words</a> <a href=\"http://example.test/last\">end</a></p>", 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page()->loadHTMLString(c.html, "");
        const float width = page()->frame().size.width;
        const float height = page()->frame().size.height;
        const EMBounds first = page()->rectOfLink("http://example.test/first");
        ASSERT_GT(first.size.width, 0);
        EXPECT_LE(first.size.width, width);
        // The first link wraps, but its rectangle is taken to be one line high, which makes it the
        // unit for the least number of lines.
        const float line = first.size.height;
        EXPECT_GE(page()->contentHeight(), c.minLines * line);
        // Dragged to the end, the last line lies inside the view.
        for (int i = 0; i < 40; ++i) {
            int32_t id = 3;
            float x = page()->frame().origin.x + 20;
            float y = page()->frame().origin.y + height * 0.9f;
            view->touchesBegan(1, &id, &x, &y);
            y = page()->frame().origin.y + height * 0.1f;
            view->touchesMoved(1, &id, &x, &y);
            view->touchesEnded(1, &id, &x, &y);
        }
        EXPECT_FLOAT_EQ(page()->scrollOffset(), page()->contentHeight() - height);
        const EMBounds last = page()->rectOfLink("http://example.test/last");
        ASSERT_GT(last.size.width, 0);
        EXPECT_GE(last.origin.y, 0);
        EXPECT_LE(last.origin.y + last.size.height, height + 0.01f);
        EXPECT_LE(last.origin.x + last.size.width, width + 0.01f);
    }
}
