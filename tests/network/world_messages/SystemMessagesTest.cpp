// The system messages from the peer: 203's text formatted from its '#' parts and shown by display
// mode, up to the frame's end; 1201's screens by controller type with the JSON bundle, and the
// connection notices kept in the system data.
#include <gtest/gtest.h>

#include "DynamicData.h"
#include "SystemData.h"
#include "SystemMessageProcesser.h"
#include "WorldFixture.h"

using namespace worldtest;

namespace {

struct SystemMessages : WorldFixture
{
    std::vector<uint8_t> Text203(uint32_t mode, uint32_t id, const std::string& parameters, bool terminate = true)
    {
        return Body().U32(mode).U32(id).ZText(parameters, terminate).bytes;
    }
};

} // namespace

TEST_F(SystemMessages, SystemTextIsFormattedFromItsPartsAndShownByMode)
{
    struct Case
    {
        uint32_t mode;
        uint32_t id;
        std::string parameters;
        size_t toasts;
        size_t boxes;
        std::string text;
    };
    const Case cases[] = {
        { 1, 20000126, "  ", 1, 0, "Link lost" },
        { 1, 20000200, " one #two#  three ", 1, 0, "A=one B=two C=three" },
        // Too many parts: the text cannot be made, and no toast shows.
        { 1, 20000200, "a#b#c#d#e#f", 0, 0, "" },
        { 3, 20000126, "", 0, 1, "Link lost" },
        { 0, 20000126, "", 0, 0, "" },
        { 9, 20000126, "", 0, 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters + " mode " + std::to_string(c.mode));
        const size_t toastsBefore = ShownToasts().size();
        const size_t boxesBefore = Boxes() ? Boxes()->GetBoxes().size() : 0;
        Play(203, Text203(c.mode, c.id, c.parameters));
        ASSERT_EQ(ShownToasts().size(), toastsBefore + c.toasts);
        ASSERT_EQ(Boxes() ? Boxes()->GetBoxes().size() : 0, boxesBefore + c.boxes);
        if (c.toasts) {
            EXPECT_EQ(ShownToasts().back(), c.text);
        }
        if (c.boxes) {
            EXPECT_EQ(Boxes()->GetBoxes().back().text, c.text);
        }
    }
}

TEST_F(SystemMessages, SystemTextStopsAtTheFramesEnd)
{
    // No 0 behind the parameter text: it ends with the frame.
    Play(203, Text203(1, 20000200, "x#y#z", false));
    ASSERT_FALSE(ShownToasts().empty());
    EXPECT_EQ(ShownToasts().back(), "A=x B=y C=z");
    // A broadcast line is queued in the system data.
    Play(203, Text203(5, 20000126, ""));
    SystemData* data = DynamicData::GetInstance()->GetData<SystemData>();
    ASSERT_TRUE(data->HasBroadcast());
    EXPECT_EQ(data->PopBroadcast(), "Link lost");
    // The line asks the manager for the broadcast strip.
    EXPECT_TRUE(Made("BroadcastWnd"));
}

TEST_F(SystemMessages, ScreenOperationOpensByControllerType)
{
    const std::string json = R"({"data":[{"key":"line","type":"string","value":"hello"}]})";
    struct Case
    {
        uint32_t type;
        const char* window;
    };
    const Case cases[] = { { 66, "BroadcastWnd" }, { 74, nullptr }, { 73, nullptr }, { 50, nullptr }, { 0, "EntranceWnd" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        GameControllerManager::GetInstance()->DestroyAllControllers(false);
        Play(1201, Body().U32(1202).U32(c.type).ZText(json).bytes);
        if (!c.window) {
            for (const char* window : { "BroadcastWnd", "EntranceWnd" }) {
                EXPECT_FALSE(Made(window)) << window;
            }
            continue;
        }
        ASSERT_TRUE(Made(c.window));
        ember::brightwork::BWBundle* bundle = GameControllerManager::GetInstance()->GetController(c.window)->GetBundle();
        ASSERT_NE(bundle, nullptr);
        EXPECT_STREQ(bundle->GetString("line"), "hello");
    }
}

TEST_F(SystemMessages, ConnectionNoticeKeepsTheTextAndReason)
{
    SystemData* data = DynamicData::GetInstance()->GetData<SystemData>();
    Play(1201, Body().U32(1203).U32(7).bytes);
    EXPECT_EQ(data->GetConnectionNoticeReason(), 1);
    Play(1201, Body().U32(1203).U32(2).bytes);
    EXPECT_EQ(data->GetConnectionNoticeReason(), 2);
    EXPECT_EQ(data->GetConnectionNotice(), "Logged in elsewhere");
    // Read once; then the default text. A clear keeps the reason.
    EXPECT_EQ(data->GetConnectionNotice(), "Link lost");
    data->_Clear();
    EXPECT_EQ(data->GetConnectionNoticeReason(), 2);
    Watch({ "open_world_map" });
    Play(1201, Body().U32(1204).bytes);
    EXPECT_EQ(notes.Names(), (std::vector<std::string>{ "open_world_map" }));
}
