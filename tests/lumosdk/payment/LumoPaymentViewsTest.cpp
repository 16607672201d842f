// The payment protocol's pieces recomputed with EVP, and the main view's and pages' layouts and
// texts under the fixed-advance measurer, by device kind and orientation.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "../LumoKitFixture.h"
#include "DESUtils.h"
#include "LumoContentInfo.h"
#include "LumoPaymentHandle.h"
#include "LumoPaymentMainV.h"
#include "LumoPaymentPages.h"
#include "LumoPaymentVC.h"
#include "LumoSettings.h"
#include "UIWindow.h"

using namespace lumotest;
using ember::EMBounds;
using ember::UIButton;

namespace {

// Each digest byte becomes two lower-case hex digits, high half first, so the 16 bytes of an MD5
// give 32 characters and a byte 0x0a keeps its leading zero as "0a". It shares no code with
// LumoPaymentHandle, which makes it an independent check of the signs.
std::string Md5Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    // EVP_Digest stores the real digest length here, and the loop stops at it: the buffer is sized
    // for the longest digest and is only partly filled.
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), digest, &n, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// The map walks its keys in sorted order, so the insertion order has no effect: { b: 2, a: 1 }
// gives "a=1&b=2". The "&" is added only once there is text before it, and an empty map gives an
// empty string.
std::string Canonical(const std::map<std::string, std::string>& p)
{
    std::string out;
    for (const auto& [k, v] : p)
        out += (out.empty() ? "" : "&") + k + "=" + v;
    return out;
}

} // namespace

class LumoPaymentViewsTest : public LumoKitTest
{
protected:
    // The orientation belongs to the shared application object and would carry over into the next
    // test, so it is put back to 3 before the base class tears down.
    void TearDown() override
    {
        ember::UIApplication::sharedApplication()->setStatusBarOrientation(3);
        LumoKitTest::TearDown();
    }
    // Both values live in process-wide objects that the layouts depend on, so the tests call this
    // before they create and lay out a view. Orientation 1 goes with the portrait sizes used below
    // (320 x 480), 3 with the landscape ones (480 x 320).
    void device(bool tablet, int orientation)
    {
        ember::UIDevice::currentDevice()->setModel(tablet ? "iPad" : "iPhone");
        ember::UIApplication::sharedApplication()->setStatusBarOrientation(orientation);
    }
    // A main view of the size with n pay-mode buttons, laid out.
    LumoPaymentMainV* mainView(float w, float h, int buttons, bool recommended, bool publicity)
    {
        LumoPaymentMainV* v = LumoPaymentMainV::create(EMBounds(0, 0, w, h));
        std::vector<UIButton*> list;
        for (int i = 0; i < buttons; ++i) {
            UIButton* b = UIButton::buttonWithType(ember::kUIButtonTypeCustom);
            // Each button goes in twice: as a subview of the scroller and, in the same order, in
            // the array whose indexes the paging test reads back.
            v->scroPayMode()->addSubview(b);
            list.push_back(b);
        }
        v->setSelectionPayModeBtnArray(list);
        // The hidden flags must be set before layoutSubviews, because the position of the pay-mode
        // title depends on them.
        v->btnRecommendMode()->setHidden(!recommended);
        v->btnPublicityInfo()->setHidden(!publicity);
        v->layoutSubviews();
        return v;
    }
};

TEST_F(LumoPaymentViewsTest, SignsAndBodyKeysAreTheProtocolsOwn)
{
    const std::string text = "a=1&b=2";
    // The key is appended straight to the text with no separator, so the digest here is taken over
    // "a=1&b=2key".
    EXPECT_EQ(Md5Hex(text + "key"), LumoPaymentHandle::sign(text, "key"));
    std::string upper = Md5Hex(text + "key");
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(upper, LumoPaymentHandle::sign(text, "key", true));
    const std::string sign = LumoPaymentHandle::sign(text, "key");
    // The body key is nine characters: six taken from index 11 to 16 of the MD5 of the sign's own
    // text, then the fixed ending "b3x".
    EXPECT_EQ(Md5Hex(sign).substr(11, 6) + "b3x", LumoPaymentHandle::bodyKey(sign));
    // The upper-case sign derives its own key, character for character.
    EXPECT_EQ(Md5Hex(upper).substr(11, 6) + "b3x", LumoPaymentHandle::bodyKey(upper));
    EXPECT_EQ("http://127.0.0.1:9/pay/lumopay/sdkps?sign=" + sign + "&v=1",
              LumoPaymentHandle::address("/lumopay/sdkps", sign, "1"));
}

TEST_F(LumoPaymentViewsTest, PayInitSignsWithoutTheDeviceKeysAndPicksTheAccount)
{
    // The order carries its own "uid" and the "md5Key"; the first is only the last choice for the
    // account, the second must not reach the signed set.
    const LumoPaymentHandle::Params order = { { "dealseq", "o1" }, { "fee", "6.00" }, { "md5Key", "K" },
                                              { "uid", "game-user" }, { "urlScheme", "s" } };
    // The cases run down the order of precedence: "sub_guid" beats "guid", which beats the order's
    // "uid". Only that last fallback also writes the account to "analyuid" in the content map.
    struct Case
    {
        std::map<std::string, std::string> content;
        std::string uid;
        std::string analyuid;
    } cases[] = {
        { { { "sub_guid", "sub" }, { "guid", "g" } }, "sub", "" },
        { { { "guid", "g" } }, "g", "" },
        { {}, "game-user", "game-user" },
    };
    for (const auto& c : cases) {
        // The content map is shared by the whole process: without the clear, the "sub_guid" of the
        // first case would still decide the second.
        LumoContentInfo::getContentIfo().clear();
        for (const auto& [k, v] : c.content)
            LumoContentInfo::getContentIfo().set(k, v);
        // Two sets come back: the one the sign is made over, and the full one, which adds the
        // device keys "chid", "devid" and "appid". Those three are therefore not covered by the
        // sign.
        auto [signedSet, full] = LumoPaymentHandle::payInitParams(order);
        EXPECT_EQ(c.uid, signedSet["uid"]);
        EXPECT_EQ(c.analyuid, LumoContentInfo::getContentIfo().text("analyuid"));
        // Absence is tested with count, since operator[] on the map would insert an empty entry
        // for a missing key.
        EXPECT_EQ(0u, signedSet.count("md5Key"));
        EXPECT_EQ(1u, signedSet.count("passport_id"));
        EXPECT_EQ("iPhone", signedSet["d"]);
        EXPECT_EQ("alipaywap", signedSet["paytype"]);
        for (const char* k : { "chid", "devid", "appid" }) {
            EXPECT_EQ(0u, signedSet.count(k));
            EXPECT_EQ(1u, full.count(k));
        }
    }
}

TEST_F(LumoPaymentViewsTest, MakeDealSwapsTheWalletTypeAndAddsTheUserTokenOnlyForTheChannelWallet)
{
    // Only "alipaywap" is renamed, to "alipaysafe". The "userToken" needs two things at once, the
    // type "4182paywap" and a "sub_guid" in the content map, which is why that type appears with
    // and without one.
    struct Case
    {
        std::string type;
        bool sub;
        std::string sent;
        bool token;
    } cases[] = {
        { "alipaywap", true, "alipaysafe", false },
        { "4182paywap", true, "4182paywap", true },
        { "4182paywap", false, "4182paywap", false },
        { "upmp", true, "upmp", false },
    };
    for (const auto& c : cases) {
        LumoContentInfo::getContentIfo().clear();
        if (c.sub)
            LumoContentInfo::getContentIfo().set("sub_guid", std::string("sub"));
        auto p = LumoPaymentHandle::makeDealParams(
            { { "token", "t" }, { "paytype", c.type }, { "analyFee", "6" }, { "analyOid", "o" }, { "analysub", "s" } });
        EXPECT_EQ(c.sent, p["paytype"]) << c.type;
        EXPECT_EQ(c.token, p.count("userToken") == 1) << c.type;
        // These three are passed in with the order but must be dropped from the deal's parameters.
        for (const char* k : { "analyFee", "analyOid", "analysub" })
            EXPECT_EQ(0u, p.count(k));
    }
    // The whole text is compared, so the four-space indent, the line breaks and the sorted keys
    // all count: "cardpwd" goes in first and comes out last.
    EXPECT_EQ("{\n    \"cardfee\": \"10.00\",\n    \"cardnum\": \"1\",\n    \"cardpwd\": \"2\"\n}",
              LumoPaymentHandle::makeCardReqdata({ { "cardpwd", "2" }, { "cardnum", "1" }, { "cardfee", "10.00" } }));
    // Despite its name, getMD5Str returns the sorted, joined text and no digest: here "a=1&b=2".
    EXPECT_EQ(Canonical({ { "b", "2" }, { "a", "1" } }), DESUtils::getMD5Str({ { "b", "2" }, { "a", "1" } }));
}

TEST_F(LumoPaymentViewsTest, OfferedTypesDropTheHiddenWalletAndBankTypes)
{
    auto offered = LumoPaymentVC::availableTypeInfo({ "upmp", "alipaysafe", "unionpay", "tenpaywap" });
    ASSERT_EQ(2u, offered.size());
    // The number in each pair is the position in the list passed in, not in the result:
    // "tenpaywap" keeps 3 although the two entries before it were dropped.
    EXPECT_EQ(std::make_pair(std::string("upmp"), 0), offered[0]);
    EXPECT_EQ(std::make_pair(std::string("tenpaywap"), 3), offered[1]);
}

TEST_F(LumoPaymentViewsTest, PayModeTitleFollowsTheRecommendedModeAndThePublicityBox)
{
    // On the tablet the title moves from 10 to 150 when a recommended mode is shown. On the phone
    // it starts at 158, the publicity box pushes it down by 100 to 258, and both together give 266
    // + 30 + 59 = 355.
    struct Case
    {
        bool tablet;
        int orientation;
        float w, h;
        bool recommended, publicity;
        float payModeY;
    } cases[] = {
        { true, 3, 1024, 768, true, false, 150 },
        { true, 3, 1024, 768, false, false, 10 },
        { false, 1, 320, 480, false, true, 258 },
        { false, 1, 320, 480, false, false, 158 },
        { false, 1, 320, 480, true, true, 266 + 30 + 59 },
    };
    for (const auto& c : cases) {
        device(c.tablet, c.orientation);
        LumoPaymentMainV* v = mainView(c.w, c.h, 2, c.recommended, c.publicity);
        EXPECT_EQ(c.payModeY, v->imgvPayModeTitlebg()->frame().origin.y) << c.tablet << c.recommended << c.publicity;
        // This holds for both phone cases with the box, including the one whose recommended button
        // is hidden.
        if (!c.tablet && c.publicity) {
            EXPECT_EQ(266, v->lblRecommendModeTitle()->frame().origin.y);
        }
    }
}

TEST_F(LumoPaymentViewsTest, SevenModesOnAPortraitPhoneMakeTwoPages)
{
    device(false, 1);
    LumoPaymentMainV* v = mainView(320, 480, 7, true, false);
    // The usable width is 320 - 26 = 294. Three buttons of 86 take 258, and the 36 left over are
    // shared by four gaps, so d is 9 and a page is 258 + 36 = 294 wide.
    const float C = 320 - 26;
    const int d = static_cast<int>((C - 86 * 3) / 4);
    const float page = 86 * 3 + 4 * d;
    const auto& b = v->selectionPayModeBtnArray();
    EXPECT_EQ(EMBounds(d, 10, 86, 59), b[0]->frame());
    EXPECT_EQ(EMBounds(d + 86 + d, 10, 86, 59), b[1]->frame());
    // The fourth button opens the second row: same x as the first, and y is 10 + 59 + 10 = 79.
    EXPECT_EQ(EMBounds(d, 79, 86, 59), b[3]->frame());
    // Three columns by two rows fill a page with six, so the seventh starts the second page at x =
    // 9 + 294 = 303. The content is two pages wide, 588.
    EXPECT_EQ(EMBounds(d + page, 10, 86, 59), b[6]->frame());
    EXPECT_EQ(2, v->pagecPayMode()->numberOfPages());
    EXPECT_EQ(C * 2, v->scroPayMode()->contentSize().width);
}

TEST_F(LumoPaymentViewsTest, FourAmountsFoldToOneRowAndUnfoldByTheFoldButton)
{
    device(false, 1);
    for (int count : { 3, 4 }) {
        LumoPaymentMainV* v = LumoPaymentMainV::create(EMBounds(0, 0, 320, 480));
        std::vector<UIButton*> amounts;
        for (int i = 0; i < count; ++i) {
            UIButton* b = UIButton::buttonWithType(ember::kUIButtonTypeCustom);
            v->vCardPayContent()->addSubview(b);
            amounts.push_back(b);
        }
        v->setSelectionAmountBtnArray(amounts);
        v->setIsShowCardPayment(true);
        v->layoutSubviews();
        // Three amounts fit in one row, so the fold button shows only from the fourth on.
        EXPECT_EQ(count > 3, !v->btnAmountFold()->isHidden());
        if (count == 3)
            continue;
        // While folded, the fourth button is collapsed to zero width; the check is on its frame,
        // not on its hidden flag.
        EXPECT_EQ(0, amounts[3]->frame().size.width);
        // The tap is sent as a control event, and the new frames are read after a second explicit
        // layout pass.
        v->btnAmountFold()->sendActionsForControlEvents(ember::kUIControlEventTouchUpInside, nullptr);
        v->layoutSubviews();
        EXPECT_EQ(90, amounts[3]->frame().size.width);
        EXPECT_EQ(40 + 44 + 10, amounts[3]->frame().origin.y);
        // Row colours: the second row's own.
        EXPECT_EQ(ember::UIColor::colorWithRGB255(205, 201, 226), ember::UIColor(amounts[3]->backgroundColor().r,
                                                                             amounts[3]->backgroundColor().g,
                                                                             amounts[3]->backgroundColor().b,
                                                                             amounts[3]->backgroundColor().a));
        EXPECT_TRUE(v->txtCardPwd()->isSecureTextEntry());
        EXPECT_FALSE(v->txtCardNo()->isSecureTextEntry());
    }
}

TEST_F(LumoPaymentViewsTest, TheTapFilterPassesEverythingButButtons)
{
    LumoPaymentMainV* v = LumoPaymentMainV::create(EMBounds(0, 0, 320, 480));
    ember::UITouch onButton, onLabel;
    // Only the view of the touch is filled in and the recognizer is null, so the answer rests on
    // the touched view alone.
    onButton.m_view = v->btnPaymentSubmit();
    onLabel.m_view = v->lblAddition();
    EXPECT_FALSE(v->gestureRecognizerShouldReceiveTouch(nullptr, &onButton));
    EXPECT_TRUE(v->gestureRecognizerShouldReceiveTouch(nullptr, &onLabel));
}

TEST_F(LumoPaymentViewsTest, PagesLayOutByDeviceAndOrientation)
{
    device(true, 1);
    LumoPaymentSuccessV* success = LumoPaymentSuccessV::create(EMBounds(0, 0, 768, 1024));
    success->layoutSubviews();
    EXPECT_EQ(EMBounds(0, 0, 0, 0), success->lblTimeMes()->frame());
    // The label is centred at x = 184, and y is 674 * 0.4 + 2 = 271.6, worked out in double and
    // then narrowed to float.
    EXPECT_EQ(EMBounds((768 - 400) / 2, static_cast<float>((1024 - 350) * 0.4 + 2), 400, 30), success->lblSeq()->frame());
    device(false, 3);
    LumoSMSResultV* result = LumoSMSResultV::create(EMBounds(0, 0, 480, 320));
    result->layoutSubviews();
    // Margins of 60 on both sides leave 360 of the 480 points, and the second line sits 50 lower.
    EXPECT_EQ(EMBounds(60, 25, 360, 40), result->lblInfo1()->frame());
    EXPECT_EQ(EMBounds(60, 75, 360, 40), result->lblInfo2()->frame());
    LumoPaymentFailed* failed = LumoPaymentFailed::create(EMBounds(0, 0, 480, 320));
    failed->vCardPaymentFailed()->setHidden(false);
    failed->layoutSubviews();
    // The 30-wide image starts at 135, which centres it on 150, the middle of the 300-wide rows
    // below it.
    EXPECT_EQ(EMBounds(135, 0, 30, 90), failed->imgvResult()->frame());
    EXPECT_EQ(EMBounds(0, 110, 300, 20), failed->vCardPaymentFailed()->frame());
    EXPECT_EQ(EMBounds(0, 30, 300, 40), failed->lblRemark()->frame());
    LumoAlipaysafeResult* wallet = LumoAlipaysafeResult::create(EMBounds(0, 0, 480, 320));
    wallet->layoutSubviews();
    EXPECT_EQ(EMBounds(25 + 126 + 20, 65, 126, 47), wallet->btnFailed()->frame());
}
