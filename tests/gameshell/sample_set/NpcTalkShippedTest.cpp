// The NPC talk window as the shipped set draws it: for each NPC of the sample map, the talk that
// the character processer hands over opens the window over the main screen, and the NPC's name
// stands once among all the window's texts (in the talk line, before what the NPC says).
#include "ShippedScreensFixture.h"

#include <functional>

#include "BWUIRichLabel.h"
#include "BWUIWindow.h"
#include "CharacterMessageProcesser.h"
#include "EMArray.h"
#include "MessageProcesserManager.h"
#include "NpcConfig.h"

using namespace shippedtest;
using ember::brightwork::BWUIRichLabel;
using ember::brightwork::BWUIWidget;

namespace {

size_t Occurrences(const std::string& text, const std::string& word)
{
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) {
        ++n;
    }
    return n;
}

// Every rich label's text under the widget (table cells included), one per line.
std::string AllTexts(BWUIWidget* w)
{
    std::string out;
    if (auto* label = dynamic_cast<BWUIRichLabel*>(w)) {
        out += label->GetText() + "\n";
    }
    ember::EMArray* children = w->GetChildWidgets();
    for (uint32_t i = 0; children && i < children->count(); ++i) {
        out += AllTexts(static_cast<BWUIWidget*>(children->objectAtIndex(i)));
    }
    return out;
}

using NpcTalkShippedTest = ShippedScreensFixture;

TEST_F(NpcTalkShippedTest, TheNpcsNameStandsOnceInTheTalkWindow)
{
    GameControllerManager* manager = GameControllerManager::GetInstance();
    ASSERT_TRUE(manager->OpenController("MainWnd", nullptr));
    ASSERT_TRUE(PumpOpened(manager->GetController("MainWnd")));
    const NpcConfig* npcs = GameConfig::GetInstance()->GetConfig<NpcConfig>();
    ASSERT_NE(npcs, nullptr);
    CharacterMessageProcesser* processer =
        MessageProcesserManager::GetInstance()->GetProcesser<CharacterMessageProcesser>();
    const struct
    {
        unsigned int npc;
        const char* name;
    } rows[] = { { 3001, "Elder Rowan" }, { 1, "Guide Mira" }, { 5, "Smith Oren" } };
    for (const auto& row : rows) {
        const NpcRow* npc = npcs->GetNpc(row.npc);
        ASSERT_NE(npc, nullptr) << row.npc;
        ASSERT_EQ(npc->name, row.name);
        processer->OnNpcTalk("The road is open.", row.npc, { "Farewell" }, { "close" });
        BWUIController* talk = manager->GetController("NpcTalkWnd");
        ASSERT_NE(talk, nullptr);
        ASSERT_TRUE(PumpOpened(talk)) << row.name;
        EndFrame(true);
        const std::string texts = AllTexts(talk->GetWindow());
        EXPECT_EQ(Occurrences(texts, row.name), 1u) << texts;
        EXPECT_EQ(Occurrences(texts, "The road is open."), 1u) << texts;
        EXPECT_EQ(Occurrences(texts, "Farewell"), 1u) << texts;
        manager->CloseController("NpcTalkWnd");
        for (int i = 0; i < 4; ++i) {
            Frame(0.1f);
            EndFrame();
        }
        SettleLoads();
        EXPECT_FALSE(talk->IsOpened()) << row.name;
    }
}

} // namespace
