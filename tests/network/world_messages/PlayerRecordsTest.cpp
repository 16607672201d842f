// The player data this issue adds, without a peer: the task lists' order on random lists (the
// sort must hold a strict weak order, or it reads outside the list) and the leading actor's
// record fields.
#include <gtest/gtest.h>

#include <random>

#include "../../gameconfig/ConfigFixture.h"
#include "CharacterManager.h"
#include "GameConfig.h"
#include "LeadingActor.h"
#include "TaskConfig.h"
#include "TaskData.h"

namespace {

struct PlayerRecords : cfgtest::ConfigFixture
{
    void TearDown() override
    {
        CharacterManager::DestroyInstance();
        ConfigFixture::TearDown();
    }
};

} // namespace

TEST_F(PlayerRecords, TaskSortPutsFinishedRecordedTasksFirstOnRandomLists)
{
    // Tasks 1-20 have records; 21-40 have none.
    std::string xml = "<r>";
    for (int id = 1; id <= 20; ++id) {
        xml += "<t task_id=\"" + std::to_string(id) + "\" trigger_type=\"0\" task_type=\"1\"/>";
    }
    Put("task_cfg.xml", xml + "</r>");
    ASSERT_TRUE(GameConfig::GetInstance()->GetConfig<TaskConfig>()->LoadSync());
    std::mt19937 random(44);
    for (int round = 0; round < 40; ++round) {
        TaskData data;
        const int count = 2 + int(random() % 60);
        for (int i = 0; i < count; ++i) {
            TaskEntry entry;
            entry.entryId = uint64_t(i + 1);
            entry.taskId = 1 + random() % 40;
            entry.state = random() % 2 ? 3 : 1;
            data.UpdateTask(entry);
        }
        const auto& all = data.GetAllTasks();
        ASSERT_EQ(all.size(), size_t(count));
        bool seenOther = false;
        for (const TaskEntry& entry : all) {
            const bool first = entry.state == 3 && entry.taskId <= 20;
            EXPECT_FALSE(first && seenOther) << "round " << round;
            seenOther = seenOther || !first;
        }
    }
}

TEST_F(PlayerRecords, AvatarKeepsAtMostFiftyOneBytes)
{
    LeadingActor* actor = CharacterManager::GetInstance()->CreateLeadingActor();
    actor->SetAvatar(std::string(80, 'a').c_str());
    EXPECT_EQ(std::string(actor->GetAvatar()), std::string(51, 'a'));
    EXPECT_EQ(actor->GetRecord()[48 + 51], 0);
    // The field ends at byte 99; byte 100 (the map id) is untouched.
    EXPECT_EQ(actor->GetRecordMapId(), 0u);
    actor->SetAvatar("face.png");
    EXPECT_STREQ(actor->GetAvatar(), "face.png");
    EXPECT_EQ(actor->GetRecord()[48 + 9], 0);
    actor->SetLotteryCount(4, 12);
    actor->SetLotteryCount(5, 13);
    EXPECT_EQ(actor->GetLotteryCount(4), 12u);
    EXPECT_EQ(actor->GetLotteryCount(5), 0u);
}
