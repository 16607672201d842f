// The road runner on the message box's real layout: a wait for its window, taps and a swipe in
// design points through the GL view (at the design size and at a wider one), text typed into the
// focused overlay field, a shot's picture, its ground (the frame without its texts) and tree (a
// password field gives only its mask), and each failing step with its line.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BWUIButton.h"
#include "BWUIRichLabel.h"
#include "BWUITextField.h"
#include "../common/CommonFixture.h"
#include "EMImage.h"
#include "EMLabelTTF.h"
#include "EMLayerColor.h"
#include "EMRepeat.h"
#include "EMRotateTo.h"
#include "EMTouchDelegate.h"
#include "GameHelper.h"
#include "LumoBaseWindow.h"
#include "LumoPaymentRecords.h"
#include "LumoPaymentVC.h"
#include "LumoUserVC.h"
#include "MessageBoxController.h"
#include "RoadRunner.h"
#include "RoadShot.h"

using namespace ember;
using namespace ember::brightwork;

namespace {

const char* const kBtnY = "MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel/BtnY";
const char* const kField = "MessageBoxWnd/MessageBoxFrame/bg/TextPanel/Text";

struct Listener : EMObject
{
    void OnBox(int type, int button, const char* typed, EMObject* user)
    {
        buttons.push_back(button);
        texts.push_back(typed ? typed : "");
    }
    std::vector<int> buttons;
    std::vector<std::string> texts;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A PNG's pixels, top row first; empty when it cannot be read.
std::vector<unsigned char> ReadPicture(const std::string& path, int* width, int* height)
{
    const std::string png = ReadFile(path);
    EMImage* image = new EMImage();
    std::vector<unsigned char> out;
    if (!png.empty() && image->initWithImageData(reinterpret_cast<const unsigned char*>(png.data()), int(png.size()))) {
        *width = image->getWidth();
        *height = image->getHeight();
        out.assign(image->getData(), image->getData() + image->getDataLength());
    }
    image->release();
    return out;
}

class RoadRunnerTest : public commontest::CommonFixture, public testing::WithParamInterface<std::pair<int, int>>
{
protected:
    RoadRunnerTest() : CommonFixture(GetParam().first, GetParam().second) {}
    // The sizes run as separate processes at once and share the temporary folder: each size's shots
    // get names of their own, so one never reads the other's file while it is written.
    static std::string ShotName(const char* name)
    {
        return std::string(name) + "_" + std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second);
    }

    void SetUp() override
    {
        CommonFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        PutTexts({ { 100001, "Confirm" }, { 100002, "Cancel" } });
        Register("MessageBox");
        box = dynamic_cast<MessageBoxController*>(GameControllerManager::GetInstance()->GetController("MessageBoxWnd"));
        ASSERT_NE(box, nullptr);
    }

    // One frame as the frame driver runs it for a script: touches, the frame, the check.
    void Step()
    {
        runner.BeforeFrame();
        Frame(1.0f / 60);
        Draw();
        runner.AfterFrame();
    }
    // Frames until the script ends, at most max; the frames it took.
    int Run(int max)
    {
        int n = 0;
        while (!runner.IsFinished() && n < max) {
            Step();
            // The layout loads on the loader threads: give them a moment between frames.
            std::this_thread::yield();
            ++n;
        }
        return n;
    }
    // The widget's centre in design points.
    static std::string DesignCentre(BWUIWidget* w)
    {
        const EMCoord c = Centre(w);
        BWUISystem* ui = BWUISystem::GetInstance();
        const float x = (c.x - ui->GetUIOrigin().x) / ui->GetUIScale();
        const float y = (c.y - ui->GetUIOrigin().y) / ui->GetUIScale();
        return std::to_string(x) + " " + std::to_string(y);
    }
    MessageBoxController* box = nullptr;
    Listener listener;
    RoadRunner runner;
};

TEST_P(RoadRunnerTest, WaitThenTapInDesignPointsAnswersTheBox)
{
    ShowMessageBox("sure?", &listener, messagebox_selector(Listener::OnBox), nullptr, nullptr);
    ASSERT_TRUE(runner.LoadText("wait MessageBoxWnd 600\n"));
    Run(2000);
    ASSERT_FALSE(runner.IsFailed()) << runner.GetError();
    ASSERT_TRUE(RoadRunner::IsWindowPresent("MessageBoxWnd"));
    Settle();

    ASSERT_TRUE(runner.LoadText("# the button\ntap " + DesignCentre(Find(kBtnY)) + "\n"));
    // Began on the first frame, ended on the next: the click comes with the end.
    Step();
    EXPECT_TRUE(listener.buttons.empty());
    EXPECT_FALSE(runner.IsFinished());
    Step();
    EXPECT_TRUE(runner.IsFinished());
    EXPECT_FALSE(runner.IsFailed());
    ASSERT_EQ(listener.buttons.size(), 1u);
    EXPECT_EQ(listener.buttons[0], 0);
}

TEST_P(RoadRunnerTest, AWaitForAPartOfAWindowHoldsWhileThePartShows)
{
    const std::string part = "MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel/BtnY";
    EXPECT_FALSE(RoadRunner::IsWindowPresent(part));
    ShowMessageBox("sure?", &listener, messagebox_selector(Listener::OnBox), nullptr, nullptr);
    ASSERT_TRUE(runner.LoadText("wait " + part + " 600\n"));
    Run(2000);
    ASSERT_FALSE(runner.IsFailed()) << runner.GetError();
    EXPECT_FALSE(RoadRunner::IsWindowPresent("MessageBoxWnd/MessageBoxFrame/bg/NoSuchPart"));
    EXPECT_FALSE(RoadRunner::IsWindowPresent("NoSuchWnd/MessageBoxFrame"));
    EXPECT_FALSE(RoadRunner::IsWindowPresent("MessageBoxWnd/"));
    // A hidden part (or one under a hidden parent) is not there, its window open or not.
    Find(kBtnY)->SetVisible(false);
    EXPECT_FALSE(RoadRunner::IsWindowPresent(part));
    Find("MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel")->SetVisible(false);
    Find(kBtnY)->SetVisible(true);
    EXPECT_FALSE(RoadRunner::IsWindowPresent(part));
}

TEST_P(RoadRunnerTest, AWaitAlsoTakesAnSdkViewShownInTheKeySdkWindow)
{
    EXPECT_FALSE(RoadRunner::IsWindowPresent("LumoLoginV"));
    LumoBaseWindow* window = LumoBaseWindow::instance();
    LumoUserVC* vc = LumoUserVC::create();
    window->setRootViewController(vc);
    window->show();
    vc->showLoginViewWithTransitionType(0);
    ASSERT_TRUE(runner.LoadText("wait LumoLoginV 30\n"));
    Run(100);
    EXPECT_FALSE(runner.IsFailed()) << runner.GetError();
    EXPECT_FALSE(RoadRunner::IsWindowPresent("LumoRegisterV"));
    EXPECT_FALSE(RoadRunner::IsWindowPresent("LumoLogin"));
    EXPECT_FALSE(RoadRunner::IsWindowPresent("LumoActionAlertV"));
    vc->showGameAlertV();
    EXPECT_TRUE(RoadRunner::IsWindowPresent("LumoActionAlertV"));
    EXPECT_TRUE(RoadRunner::IsWindowPresent("LumoLoginV"));
    // A closed SDK window shows nothing.
    window->close();
    EXPECT_FALSE(RoadRunner::IsWindowPresent("LumoLoginV"));
    EXPECT_FALSE(RoadRunner::IsWindowPresent("LumoActionAlertV"));
    LumoBaseWindow::purge();
}

TEST_P(RoadRunnerTest, AWaitAlsoTakesThePaymentWindowsMainViewUntilAPageReplacesIt)
{
    LumoBaseWindow* window = LumoBaseWindow::instance();
    LumoPaymentVC* vc = LumoPaymentVC::create();
    window->setRootViewController(vc);
    window->show();
    // No pay-init reply yet: no main view.
    EXPECT_FALSE(RoadRunner::IsWindowPresent("LumoPaymentMainV"));
    vc->setPaymentBaseInfo(LumoPaymentServerInfoEnt::create());
    vc->showMainView();
    ASSERT_TRUE(runner.LoadText("wait LumoPaymentMainV 30\n"));
    Run(100);
    EXPECT_FALSE(runner.IsFailed()) << runner.GetError();
    EXPECT_FALSE(RoadRunner::IsWindowPresent("LumoLoginV"));
    vc->showPageNotFoundFailedView();
    EXPECT_FALSE(RoadRunner::IsWindowPresent("LumoPaymentMainV"));
    window->close();
    LumoBaseWindow::purge();
}

// The SDK window's busy alert (over a page that loads) counts as shown over any of its screens, and
// a gone step holds until it is hidden again.
TEST_P(RoadRunnerTest, AGoneStepHoldsWhileTheSdkWindowsBusyAlertShows)
{
    LumoBaseWindow* window = LumoBaseWindow::instance();
    LumoPaymentVC* vc = LumoPaymentVC::create();
    window->setRootViewController(vc);
    window->show();
    vc->setPaymentBaseInfo(LumoPaymentServerInfoEnt::create());
    vc->showMainView();
    // As the SDK's entry leaves it once its window is up.
    window->hideCustomAlertView();
    EXPECT_FALSE(RoadRunner::IsWindowPresent("LumoAlertView"));
    window->displayCustomAlertViewForWatting("wait");
    EXPECT_TRUE(RoadRunner::IsWindowPresent("LumoAlertView"));
    ASSERT_TRUE(runner.LoadText("gone LumoAlertView 40\n"));
    Run(20);
    EXPECT_FALSE(runner.IsFinished()) << "held while the alert shows";
    window->hideCustomAlertView();
    Run(5);
    EXPECT_TRUE(runner.IsFinished());
    EXPECT_FALSE(runner.IsFailed()) << runner.GetError();
    window->displayCustomAlertViewForWatting("wait");
    RoadRunner held;
    ASSERT_TRUE(held.LoadText("gone LumoAlertView 3\n"));
    for (int n = 0; n < 10 && !held.IsFinished(); ++n) {
        held.BeforeFrame();
        Frame(1.0f / 60);
        held.AfterFrame();
    }
    EXPECT_EQ(held.GetError(), "1: gone LumoAlertView: still shown after 3 frames");
    window->close();
    LumoBaseWindow::purge();
}

// A shows step holds until the part shows the text, which may come frames later (a figure the
// server's push changes); on a part that never shows it, it fails with what the part showed.
TEST_P(RoadRunnerTest, AShowsStepHoldsUntilThePartShowsTheText)
{
    const std::string label = "MessageBoxWnd/MessageBoxFrame/bg/LabelPanel/LabelText";
    std::string text;
    EXPECT_FALSE(RoadRunner::PartText(label, &text)) << "no window open";
    ShowMessageBox("sure?", &listener, messagebox_selector(Listener::OnBox), nullptr, nullptr);
    ASSERT_TRUE(runner.LoadText("wait MessageBoxWnd 600\nshows " + label + " 600 sure now?\n"));
    Run(300);
    EXPECT_FALSE(runner.IsFinished()) << "held while the label reads 'sure?'";
    ASSERT_TRUE(RoadRunner::PartText(label, &text));
    EXPECT_EQ(text, "sure?");
    dynamic_cast<BWUIRichLabel*>(Find(label.c_str()))->SetText("sure now?");
    Run(5);
    EXPECT_TRUE(runner.IsFinished());
    EXPECT_FALSE(runner.IsFailed()) << runner.GetError();

    RoadRunner held;
    ASSERT_TRUE(held.LoadText("shows " + label + " 3 no\nshows MessageBoxWnd/MessageBoxFrame/bg/NoSuchPart 3 x\n"));
    for (int n = 0; n < 10 && !held.IsFinished(); ++n) {
        held.BeforeFrame();
        Frame(1.0f / 60);
        held.AfterFrame();
    }
    EXPECT_EQ(held.GetError(), "1: shows " + label + ": 'sure now?' after 3 frames");
    EXPECT_FALSE(RoadRunner::PartText("MessageBoxWnd/MessageBoxFrame/bg/ButtonPanel", &text)) << "a panel shows no text";
}

// Records where the dispatcher saw the touches, in GL points.
struct Recorder : EMTouchDelegate
{
    bool emTouchBegan(EMTouch* t, EMEvent*) override
    {
        points.push_back({ 'b', t->getLocation() });
        return true;
    }
    void emTouchMoved(EMTouch* t, EMEvent*) override { points.push_back({ 'm', t->getLocation() }); }
    void emTouchEnded(EMTouch* t, EMEvent*) override { points.push_back({ 'e', t->getLocation() }); }
    std::vector<std::pair<char, EMCoord>> points;
};

TEST_P(RoadRunnerTest, SwipeBeginsMovesAFrameAlongTheLineAndEndsAtItsEnd)
{
    Recorder recorder;
    director->getTouchDispatcher()->addTargetedDelegate(&recorder, -100000, true);
    ASSERT_TRUE(runner.LoadText("swipe 100 100 500 300 4\n"));
    EXPECT_EQ(Run(100), 6);
    EXPECT_FALSE(runner.IsFailed()) << runner.GetError();
    director->getTouchDispatcher()->removeDelegate(&recorder);
    ASSERT_EQ(recorder.points.size(), 6u);
    BWUISystem* ui = BWUISystem::GetInstance();
    const char phases[] = { 'b', 'm', 'm', 'm', 'm', 'e' };
    for (size_t i = 0; i < 6; ++i) {
        const float t = i == 0 ? 0.0f : (i >= 4 ? 1.0f : float(i) / 4);
        EXPECT_EQ(recorder.points[i].first, phases[i]);
        EXPECT_NEAR(recorder.points[i].second.x, ui->GetUIOrigin().x + (100 + 400 * t) * ui->GetUIScale(), 0.51) << i;
        EXPECT_NEAR(recorder.points[i].second.y, ui->GetUIOrigin().y + (100 + 200 * t) * ui->GetUIScale(), 0.51) << i;
    }
}

TEST_P(RoadRunnerTest, IdleLetsItsFramesPassWithoutATouch)
{
    Recorder recorder;
    director->getTouchDispatcher()->addTargetedDelegate(&recorder, -100000, true);
    ASSERT_TRUE(runner.LoadText("idle 5\ntap 10 10\n"));
    EXPECT_EQ(Run(100), 7);
    EXPECT_FALSE(runner.IsFailed()) << runner.GetError();
    director->getTouchDispatcher()->removeDelegate(&recorder);
    // Only the tap touched, after the five idle frames.
    ASSERT_EQ(recorder.points.size(), 2u);
    EXPECT_EQ(recorder.points[0].first, 'b');
}

TEST_P(RoadRunnerTest, TypedTextGoesIntoTheFocusedFieldAndAShotHoldsOnlyAPasswordsMask)
{
    box->Show("name?", 3, MessageBoxCallback{ &listener, messagebox_selector(Listener::OnBox) }, "Take", nullptr,
              nullptr, nullptr);
    ASSERT_TRUE(runner.LoadText("wait MessageBoxWnd\n"));
    Run(2000);
    ASSERT_FALSE(runner.IsFailed()) << runner.GetError();
    Settle();
    BWUITextField* field = dynamic_cast<BWUITextField*>(Find(kField));
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->GetNativeField(), nullptr);
    // The platform field's centre (top-left points) in design points.
    const EMBounds& native = field->GetNativeFrame();
    BWUISystem* ui = BWUISystem::GetInstance();
    const float gx = native.origin.x + native.size.width / 2;
    const float gy = float(m_height) - native.origin.y - native.size.height / 2;
    const std::string at = std::to_string((gx - ui->GetUIOrigin().x) / ui->GetUIScale()) + " " +
                           std::to_string((gy - ui->GetUIOrigin().y) / ui->GetUIScale());
    const std::string dir = testing::TempDir();
    runner.SetShotsDir(dir);
    const std::string shot = ShotName("road_runner_field");
    ASSERT_TRUE(runner.LoadText("tap " + at + "\ntype Ada  Lovelace\nshot " + shot + "\n"));
    Run(10);
    ASSERT_FALSE(runner.IsFailed()) << runner.GetError();
    EXPECT_EQ(std::string(field->GetText()), "Ada  Lovelace");
    std::string tree = ReadFile(dir + shot + ".json");
    EXPECT_NE(tree.find("\"name\": \"MessageBoxWnd\", \"kind\": \"Window\""), std::string::npos) << tree;
    EXPECT_NE(tree.find("\"name\": \"Text\", \"kind\": \"TextField\""), std::string::npos);
    EXPECT_NE(tree.find("\"text\": \"Ada  Lovelace\""), std::string::npos);
    EXPECT_NE(tree.find("\"text\": \"name?\""), std::string::npos);
    const std::string png = ReadFile(dir + shot + ".png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");

    // A password field: the mask, one bullet a character, and never the text.
    field->SetPassword(true);
    const std::string password = ShotName("road_runner_password");
    ASSERT_TRUE(runner.LoadText("shot " + password + "\n"));
    Run(3);
    tree = ReadFile(dir + password + ".json");
    EXPECT_EQ(tree.find("Lovelace"), std::string::npos);
    std::string mask;
    for (int i = 0; i < 13; ++i) {
        mask += "\xE2\x80\xA2";
    }
    EXPECT_NE(tree.find("\"mask\": \"" + mask + "\""), std::string::npos) << tree;
}

// The four numbers after KEY in the tree line that holds TEXT.
std::vector<int> Box(const std::string& tree, const std::string& text, const std::string& key)
{
    const size_t at = tree.find("\"text\": \"" + text + "\"");
    if (at == std::string::npos) {
        return {};
    }
    const size_t from = tree.rfind('\n', at) == std::string::npos ? 0 : tree.rfind('\n', at);
    const size_t found = tree.find("\"" + key + "\": [", from);
    if (found == std::string::npos || found > tree.find('\n', at)) {
        return {};
    }
    std::vector<int> numbers(4, 0);
    std::istringstream in(tree.substr(found + key.size() + 5));
    char comma = 0;
    in >> numbers[0] >> comma >> numbers[1] >> comma >> numbers[2] >> comma >> numbers[3];
    return in ? numbers : std::vector<int>{};
}

TEST_P(RoadRunnerTest, AShotGivesWhereARichLabelsTextLiesInsideItsWidget)
{
    box->Show("name?", 1, MessageBoxCallback{ &listener, messagebox_selector(Listener::OnBox) }, "Take", nullptr,
              nullptr, nullptr);
    ASSERT_TRUE(runner.LoadText("wait MessageBoxWnd\n"));
    Run(2000);
    ASSERT_FALSE(runner.IsFailed()) << runner.GetError();
    Settle();
    const std::string dir = testing::TempDir();
    runner.SetShotsDir(dir);
    const std::string shot = ShotName("road_runner_textbox");
    ASSERT_TRUE(runner.LoadText("shot " + shot + "\n"));
    Run(3);
    const std::string tree = ReadFile(dir + shot + ".json");
    const std::vector<int> rect = Box(tree, "name?", "rect");
    const std::vector<int> text = Box(tree, "name?", "textbox");
    ASSERT_EQ(rect.size(), 4u) << tree;
    ASSERT_EQ(text.size(), 4u) << tree;
    EXPECT_NE(tree.find("\"lines\": 1"), std::string::npos);
    // Five characters of a readable size, wholly inside the label's box.
    EXPECT_GT(text[2], 20);
    EXPECT_GT(text[3], 8);
    EXPECT_GE(text[0], rect[0] - 1);
    EXPECT_GE(text[1], rect[1] - 1);
    EXPECT_LE(text[0] + text[2], rect[0] + rect[2] + 1);
    EXPECT_LE(text[1] + text[3], rect[1] + rect[3] + 1);
}

TEST_P(RoadRunnerTest, AShotsGroundIsTheSameFrameWithoutItsTextsAndLeavesTheFrameAsItWas)
{
    box->Show("ground?", 1, MessageBoxCallback{ &listener, messagebox_selector(Listener::OnBox) }, "Take", nullptr,
              nullptr, nullptr);
    ASSERT_TRUE(runner.LoadText("wait MessageBoxWnd\n"));
    Run(2000);
    ASSERT_FALSE(runner.IsFailed()) << runner.GetError();
    Settle();
    // A turning panel: a frame stepped by the ground's drawing would show it turned further.
    BWUIWidget* bg = Find("MessageBoxWnd/MessageBoxFrame/bg");
    ASSERT_NE(bg, nullptr);
    bg->runAction(EMRepeatForever::create(EMRotateBy::create(8.0f, 10.0f)));
    // A fight's floating name on the dark plate it holds: the plate is the text's ground.
    EMLabelTTF* name = EMLabelTTF::create("Bite", "Arial", 20);
    ASSERT_NE(name, nullptr);
    name->setColor(emRgb8{ 255, 0, 0 });
    name->setAnchorPoint(EMCoord(0, 0));
    name->setPosition(EMCoord(20, 20));
    const EMExtent nameSize = name->getContentSize();
    ASSERT_GT(nameSize.width, 10);
    EMLayerColor* plate = EMLayerColor::create(emc4(20, 16, 12, 255), nameSize.width + 8, nameSize.height + 4);
    plate->setPosition(EMCoord(-4, -2));
    name->addChild(plate, -1);
    scene->addChild(name, 300000);
    const emBlendPair nameBlend = name->getBlendFunc();
    Frame(1.0f / 60);
    Draw();
    const int w = GetParam().first;
    const int h = GetParam().second;
    const auto frame = [w, h] {
        std::vector<unsigned char> rgba(size_t(w) * size_t(h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    const std::vector<unsigned char> drawn = frame();
    const float turned = bg->getRotation();
    const std::string dir = testing::TempDir();
    const std::string shot = ShotName("road_runner_ground");
    ASSERT_TRUE(RoadShot::Write(dir, shot));
    // The frame's own picture is left as drawn, and the scene as it stood: drawn again without a
    // step it is the same frame, every text shown.
    EXPECT_TRUE(frame() == drawn);
    EXPECT_EQ(bg->getRotation(), turned);
    BWUIButton* take = dynamic_cast<BWUIButton*>(Find(kBtnY));
    BWUIRichLabel* title = take ? take->PeekTitleLabel() : nullptr;
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->GetRichLabel(), nullptr);
    EXPECT_TRUE(title->GetRichLabel()->isVisible());
    EXPECT_EQ(name->getBlendFunc().src, nameBlend.src);
    EXPECT_EQ(name->getBlendFunc().dst, nameBlend.dst);
    Draw();
    EXPECT_TRUE(frame() == drawn);
    // The shot's picture and its ground, read back: the same but for the texts' glyphs, which the
    // ground leaves out (the question and the buttons' titles, each inside its text box).
    int sw = 0, sh = 0, gw = 0, gh = 0;
    const std::vector<unsigned char> picture = ReadPicture(dir + shot + ".png", &sw, &sh);
    const std::vector<unsigned char> ground = ReadPicture(dir + shot + ".ground.png", &gw, &gh);
    ASSERT_EQ(sw, w);
    ASSERT_EQ(sh, h);
    ASSERT_EQ(gw, w);
    ASSERT_EQ(gh, h);
    ASSERT_EQ(picture.size(), ground.size());
    const std::string tree = ReadFile(dir + shot + ".json");
    std::vector<std::vector<int>> boxes;
    for (const char* text : { "ground?", "Take", "Cancel" }) {
        boxes.push_back(Box(tree, text, "textbox"));
        ASSERT_EQ(boxes.back().size(), 4u) << text << tree;
    }
    BWUISystem* ui = BWUISystem::GetInstance();
    const float k = ui->GetUIScale();
    const float ox = ui->GetUIOrigin().x;
    const float oy = ui->GetUIOrigin().y;
    int inText = 0;
    int inName = 0;
    int outside = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t at = (size_t(y) * size_t(w) + size_t(x)) * 4;
            if (std::equal(&picture[at], &picture[at] + 3, &ground[at])) {
                continue;
            }
            // The floating name, GL rows from the bottom: its glyphs go, its plate stays.
            const int gy = h - 1 - y;
            if (x >= 20 && x < 20 + int(nameSize.width) && gy >= 20 && gy < 20 + int(nameSize.height)) {
                ++inName;
                EXPECT_TRUE(ground[at] == 20 && ground[at + 1] == 16 && ground[at + 2] == 12) << x << "," << gy;
                continue;
            }
            // Design points from the bottom left, two points of rounding around each box.
            const float dx = (float(x) - ox) / k;
            const float dy = (float(h - 1 - y) - oy) / k;
            bool text = false;
            for (const std::vector<int>& b : boxes) {
                text = text || (dx >= b[0] - 2 && dx <= b[0] + b[2] + 2 && dy >= b[1] - 2 && dy <= b[1] + b[3] + 2);
            }
            ++(text ? inText : outside);
        }
    }
    EXPECT_GT(inText, 50);
    EXPECT_GT(inName, 20);
    EXPECT_EQ(outside, 0);
    // The picture is the frame as drawn (GL rows run bottom up).
    EXPECT_TRUE(std::equal(&picture[0], &picture[0] + 4 * size_t(w), &drawn[size_t(h - 1) * size_t(w) * 4]));
    bg->stopAllActions();
    name->removeFromParentAndCleanup(true);
}

TEST_P(RoadRunnerTest, AShotMarksEveryWidgetAnActionMovesAndTheWidgetsUnderIt)
{
    box->Show("turning?", 1, MessageBoxCallback{ &listener, messagebox_selector(Listener::OnBox) }, "Take", nullptr,
              nullptr, nullptr);
    ASSERT_TRUE(runner.LoadText("wait MessageBoxWnd\n"));
    Run(2000);
    ASSERT_FALSE(runner.IsFailed()) << runner.GetError();
    Settle();
    BWUIWidget* window = Find("MessageBoxWnd");
    BWUIWidget* bg = Find("MessageBoxWnd/MessageBoxFrame/bg");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(bg, nullptr);
    const auto marked = [](const std::string& tree, const std::string& name) {
        const size_t at = tree.find("{\"name\": \"" + name + "\"");
        const size_t end = tree.find('\n', at);
        return at != std::string::npos && tree.substr(at, end - at).find("\"moving\": true") != std::string::npos;
    };
    EXPECT_EQ(RoadShot::DescribeWidget(window).find("\"moving\""), std::string::npos);
    bg->runAction(EMRepeatForever::create(EMRotateBy::create(1.0f, 90.0f)));
    Frame(1.0f / 60);
    const std::string tree = RoadShot::DescribeWidget(window);
    EXPECT_FALSE(marked(tree, "MessageBoxWnd")) << tree;
    EXPECT_FALSE(marked(tree, "MessageBoxFrame")) << tree;
    EXPECT_TRUE(marked(tree, "bg")) << tree;
    EXPECT_TRUE(marked(tree, "BtnY")) << tree;
    // Described from below the turning panel, a widget still knows it moves.
    EXPECT_TRUE(marked(RoadShot::DescribeWidget(Find(kBtnY)), "BtnY"));
    bg->stopAllActions();
    EXPECT_EQ(RoadShot::DescribeWidget(window).find("\"moving\""), std::string::npos);
}

TEST_P(RoadRunnerTest, AShotIsKeptWhereAWindowFirstShowsOnceNoScreenOpens)
{
    // A folder of this size's own: the seen shots' names are the run's.
    const std::string dir = testing::TempDir() + ShotName("road_runner_seen") + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    runner.SetShotsDir(dir);
    ASSERT_TRUE(runner.LoadText("idle 2\nwait MessageBoxWnd\nidle 5\n"));
    Step();
    box->Show("seen?", 1, MessageBoxCallback{ &listener, messagebox_selector(Listener::OnBox) }, "Take", nullptr,
              nullptr, nullptr);
    Run(2000);
    ASSERT_FALSE(runner.IsFailed()) << runner.GetError();
    EXPECT_EQ(runner.GetSeenShots(), 1);
    const std::string tree = ReadFile(dir + "seen-1-MessageBoxWnd.json");
    EXPECT_NE(tree.find("\"name\": \"MessageBoxWnd\", \"kind\": \"Window\""), std::string::npos) << tree;
    EXPECT_TRUE(std::filesystem::exists(dir + "seen-1-MessageBoxWnd.png"));
    // Still shown: no second shot.
    ASSERT_TRUE(runner.LoadText("idle 5\n"));
    Run(10);
    EXPECT_EQ(runner.GetSeenShots(), 1);
    std::filesystem::remove_all(dir);
}

TEST_P(RoadRunnerTest, EachFailingStepEndsTheRunWithItsLine)
{
    struct Case { std::string script; int frames; std::string error; };
    const Case cases[] = {
        { "# none\nwait NoSuchWnd 5\ntap 1 1\n", 5, "2: wait NoSuchWnd: not present after 5 frames" },
        // The box is not shown: its controller exists but is not open.
        { "wait MessageBoxWnd 3\n", 3, "1: wait MessageBoxWnd: not present after 3 frames" },
        { "\n\ntype hello\n", 1, "3: type: no text field has the focus" },
        { "shot x\n", 1, "1: shot x: cannot write it into /nonexistent-road-dir" },
        // No other client stands on a map that is not there.
        { "players 1 4\n", 4, "1: players 1: 0 shown after 4 frames" },
    };
    for (const Case& c : cases) {
        RoadRunner r;
        r.SetShotsDir("/nonexistent-road-dir");
        ASSERT_TRUE(r.LoadText(c.script));
        int n = 0;
        while (!r.IsFinished() && n < 50) {
            r.BeforeFrame();
            Frame(1.0f / 60);
            r.AfterFrame();
            ++n;
        }
        EXPECT_TRUE(r.IsFailed()) << c.script;
        EXPECT_EQ(r.GetError(), c.error);
        EXPECT_EQ(n, c.frames) << c.script;
    }
    RoadRunner stopped;
    ASSERT_TRUE(stopped.LoadText("wait NoSuchWnd\n"));
    stopped.Stop("the run's bound came first");
    EXPECT_EQ(stopped.GetError(), "1: the run's bound came first");
}

INSTANTIATE_TEST_SUITE_P(Sizes, RoadRunnerTest,
                         testing::Values(std::make_pair(960, 640), std::make_pair(1280, 720)),
                         [](const testing::TestParamInfo<std::pair<int, int>>& i) {
                             return std::to_string(i.param.first) + "x" + std::to_string(i.param.second);
                         });

} // namespace
