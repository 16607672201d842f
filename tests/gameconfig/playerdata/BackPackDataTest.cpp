// The backpack: tabs and orders by goods type and colour, counts, removal, the recipe check and
// what a clear keeps.
#include <algorithm>
#include <map>
#include <random>

#include "BackPackData.h"
#include "EquipConfig.h"
#include "GoodsConfig.h"
#include "PlayerDataFixture.h"

namespace {

// Feeds a small goods table and three recipes, then works on the BackPackData of the test. Entries
// go in through Put, and the tests mostly compare the order of entry ids in the lists.
class BackPack : public datatest::PlayerDataFixture
{
protected:
    void SetUp() override
    {
        PlayerDataFixture::SetUp();
        // goods id = type * 100 + colour; 900 is an enchanting material of type 1.
        std::string obj = "<root>";
        for (unsigned int type : {0u, 1u, 2u, 3u, 5u, 6u, 7u, 41u, 43u, 44u, 45u}) {
            for (unsigned int colour = 1; colour <= 5; ++colour) {
                // The offset of 1000 puts these ids between 1001 and 5505, clear of goods 1 to 5,
                // which the recipes use.
                unsigned int id = type * 100 + colour + 1000;
                // Only types 1 and 43 get magic_exp, and that value is what brings a goods into
                // the enchanting list.
                obj += "<o obj_id=\"" + std::to_string(id) + "\" type=\"" + std::to_string(type) + "\" color=\"" +
                       std::to_string(colour) + "\"" + (type == 43 || type == 1 ? " magic_exp=\"5\"" : "") + "/>";
            }
        }
        // The recipe goods need rows of their own, since the backpack ignores an entry whose goods
        // is not in the table.
        obj += "<o obj_id=\"1\" type=\"2\"/><o obj_id=\"2\" type=\"2\"/><o obj_id=\"3\" type=\"2\"/>";
        obj += "<o obj_id=\"4\" type=\"2\"/><o obj_id=\"5\" type=\"2\"/></root>";
        Feed<GoodsConfig>("obj.xml", obj);
        // 1 (X) from 2 x 2 (Y) and 1 x 3 (Z); 4 from 1 x 2 and 1 x 4 (itself); 5 from 1 x 5 and 1 x 4.
        Feed<EquipConfig>("equipment_compound.xml",
                          "<root><c id=\"1\" item_1=\"2\" num_1=\"2\" item_2=\"3\" num_2=\"1\"/>"
                          "<c id=\"4\" item_1=\"2\" num_1=\"1\" item_2=\"4\" num_2=\"1\"/>"
                          "<c id=\"5\" item_1=\"4\" num_1=\"1\" item_2=\"5\" num_2=\"1\"/></root>");
        pack = Data<BackPackData>();
        ASSERT_NE(nullptr, pack);
    }

    // Repeats the id formula of SetUp, so the two must change together: Goods(2, 5) is 1205.
    static unsigned int Goods(unsigned int type, unsigned int colour) { return 1000 + type * 100 + colour; }

    // One call covers adding, changing and removing, because UpdateItem takes a count of 0 for an
    // existing id as removal. word12 is set to 7 so that a test can see it is not carried into the
    // stored entry.
    void Put(uint64_t id, unsigned int goods, unsigned int count = 1)
    {
        BackPackItem item;
        item.itemId = id;
        item.goodsId = goods;
        item.word12 = 7;
        item.count = count;
        pack->UpdateItem(item);
    }

    static std::vector<uint64_t> Ids(const BackPackData::ItemList& list)
    {
        std::vector<uint64_t> ids;
        for (const BackPackItem& item : list) {
            ids.push_back(item.itemId);
        }
        return ids;
    }

    BackPackData* pack = nullptr;
};

} // namespace

TEST_F(BackPack, TabsOrdersCountsAndRemoval)
{
    typedef std::vector<uint64_t> Ids_;
    struct Case {
        const char* name;
        std::vector<std::pair<uint64_t, unsigned int>> items; // id, goods
        Ids_ full, tab1, tab2, tab3, tab4;
    };
    // Type decides before colour: in the fifth row types 6 and 7 have colour 5 and still stand
    // behind type 45 with colour 1. Within one type the higher colour comes first. Type 0 has no
    // tab, so it appears in the full list alone.
    const Case cases[] = {
        {"type 0 only in the full list", {{1, Goods(0, 1)}}, {1}, {}, {}, {}, {}},
        {"type 5 in tab 3", {{1, Goods(5, 1)}}, {1}, {}, {}, {1}, {}},
        {"type 44 in tab 4", {{1, Goods(44, 1)}}, {1}, {}, {}, {}, {1}},
        {"type 2 colours 3, 5 ordered 5, 3", {{1, Goods(2, 3)}, {2, Goods(2, 5)}}, {2, 1}, {}, {2, 1}, {}, {}},
        {"6 after 45, 7 after both", {{1, Goods(7, 5)}, {2, Goods(6, 5)}, {3, Goods(45, 1)}}, {3, 2, 1}, {}, {},
         {}, {3, 2, 1}},
        {"type priority 1, 2, 3, 5", {{1, Goods(5, 5)}, {2, Goods(3, 1)}, {3, Goods(2, 1)}, {4, Goods(1, 1)}},
         {4, 3, 2, 1}, {4}, {3}, {2, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one backpack and reuse the entry ids from 1, so each must start empty.
        pack->_Clear();
        for (auto& item : c.items) {
            Put(item.first, item.second);
        }
        // No SortAll is called here: the updates alone must leave the full list and the tabs in
        // order.
        EXPECT_EQ(c.full, Ids(pack->GetItems()));
        EXPECT_EQ(c.tab1, Ids(pack->GetFirstTabItems()));
        EXPECT_EQ(c.tab2, Ids(pack->GetSecondTabItems()));
        EXPECT_EQ(c.tab3, Ids(pack->GetThirdTabItems()));
        EXPECT_EQ(c.tab4, Ids(pack->GetFourthTabItems()));
    }
}

TEST_F(BackPack, UpdatesCountsAndRemovesEverywhere)
{
    Put(1, Goods(1, 2), 3);
    Put(2, Goods(1, 2), 4);
    EXPECT_EQ(7u, pack->GetItemCount(Goods(1, 2)));
    // Two entries hold this goods; the answer is the first of them.
    EXPECT_EQ(1u, pack->FindItemIdByGoods(Goods(1, 2)));
    EXPECT_EQ(0u, pack->GetItem(1)->word12) << "a stored entry holds 0 in the middle words";

    // An update replaces the count and does not add to it: 10 + 4 gives 14, where adding would
    // give 17.
    Put(1, Goods(1, 2), 10);
    EXPECT_EQ(14u, pack->GetItemCount(Goods(1, 2)));
    // Taking off the 4 of entry 2 leaves the count of entry 1, whichever of the two stands first.
    // The tab must show the new count just as the full list does.
    EXPECT_EQ(10u, pack->GetFirstTabItems()[0].count + pack->GetFirstTabItems()[1].count - 4);
    for (const BackPackItem& item : pack->GetEnchantItems()) {
        EXPECT_EQ(item.itemId == 1 ? 10u : 4u, item.count);
    }

    Put(1, Goods(1, 2), 0);
    EXPECT_EQ(nullptr, pack->GetItem(1));
    EXPECT_EQ((std::vector<uint64_t>{2}), Ids(pack->GetFirstTabItems()));
    EXPECT_EQ((std::vector<uint64_t>{2}), Ids(pack->GetEnchantItems()));

    // Count 0 for an unknown id, a count-0 add and an unknown goods change nothing but the order.
    Put(3, Goods(2, 1), 1);
    Put(4, Goods(2, 5), 1);
    // The list is reversed in place to 3, 4, 2, so that the sorted order at the end proves a sort
    // ran although neither of the two updates stored anything.
    BackPackData::ItemList& full = const_cast<BackPackData::ItemList&>(pack->GetItems());
    std::reverse(full.begin(), full.end());
    Put(99, Goods(1, 1), 0);
    // This goods has no row in the table, so the entry is dropped in spite of its count of 5.
    Put(98, 777777, 5);
    EXPECT_EQ((std::vector<uint64_t>{2, 4, 3}), Ids(pack->GetItems()));
}

TEST_F(BackPack, EnchantingListType43FirstThenColourAscending)
{
    Put(1, Goods(1, 5));
    Put(2, Goods(43, 4));
    Put(3, Goods(1, 2));
    Put(4, Goods(43, 1));
    Put(5, Goods(2, 3)); // no magic_exp: not a material
    // Colours rise here, the opposite of the tabs: type 43 gives 4 (colour 1) and 2 (colour 4),
    // then type 1 gives 3 (colour 2) and 1 (colour 5).
    EXPECT_EQ((std::vector<uint64_t>{4, 2, 3, 1}), Ids(pack->GetEnchantItems()));
}

TEST_F(BackPack, RandomListsSortWithinBoundsUnknownGoodsLast)
{
    // The seed is fixed and the C++ standard defines the output of mt19937, so a failing round can
    // be repeated exactly.
    std::mt19937 random(35);
    const unsigned int types[] = {0, 1, 2, 3, 5, 6, 7, 41, 43, 44, 45};
    for (int round = 0; round < 20; ++round) {
        pack->_Clear();
        for (uint64_t id = 1; id <= 60; ++id) {
            Put(id, Goods(types[random() % 11], 1 + random() % 5));
        }
        // Entries whose goods left the table compare as missing.
        BackPackData::ItemList& full = const_cast<BackPackData::ItemList&>(pack->GetItems());
        for (int i = 0; i < 10; ++i) {
            // Written straight into the list, since an update with an unknown goods would be
            // ignored. The same entry can be picked twice, so between 1 and 10 entries are missing
            // ones.
            full[random() % full.size()].goodsId = 424242;
        }
        // Two missing goods must compare as equal. If each counted as less than the other, the
        // strict weak ordering that standard sorts require would be broken, and such a sort may
        // then run past the ends of the list.
        pack->SortAll();
        bool missingSeen = false;
        for (const BackPackItem& item : pack->GetItems()) {
            bool missing = item.goodsId == 424242;
            // Once a missing goods has been seen, no known one may follow.
            EXPECT_FALSE(missingSeen && !missing) << "a known goods after a missing one";
            missingSeen = missingSeen || missing;
        }
        EXPECT_EQ(60u, pack->GetItems().size());
    }
}

TEST_F(BackPack, ComposeChecksRecipesWithoutReserving)
{
    struct Case {
        const char* name;
        std::vector<std::pair<unsigned int, unsigned int>> held; // goods, count
        unsigned int goods, amount;
        bool expected;
    };
    // One X takes 2 Y and 1 Z, so 3 Y and 1 Z are enough for one but not for two, which need 4 and
    // 2. Two X already held answer a request for two without looking at ingredients. Recipes 4 and
    // 5 lead back to themselves and must end with false. The last row needs 2 x 4294967295 Y, more
    // than 32 bits hold, so the product must not wrap to a small number.
    const Case cases[] = {
        {"3 Y and 1 Z make one X", {{2, 3}, {3, 1}}, 1, 1, true},
        {"but not two", {{2, 3}, {3, 1}}, 1, 2, false},
        {"held is enough", {{1, 2}}, 1, 2, true},
        {"no recipe", {}, 2, 1, false},
        {"a recipe needing itself ends at once", {{2, 1}}, 4, 1, false},
        {"a chain through a self recipe ends", {{2, 1}, {5, 0}}, 5, 1, false},
        {"a huge amount saturates", {{2, 3}, {3, 1}}, 1, 0xFFFFFFFFu, false},
    };
    // Counts on across the cases, so no entry id is used twice.
    uint64_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pack->_Clear();
        for (auto& held : c.held) {
            // The held pair with count 0 stores nothing, because an update with count 0 for an
            // unknown id adds no entry.
            Put(id++, held.first, held.second);
        }
        EXPECT_EQ(c.expected, pack->CanCompose(c.goods, c.amount));
    }
}

TEST_F(BackPack, ClearKeepsTheBonusListAndKind)
{
    Put(1, Goods(1, 1));
    pack->SetSelectedItem(1);
    BackPackItem bonus;
    bonus.itemId = 9;
    // The bonus list is filled through its reference, without UpdateItem, so this entry needs no
    // valid goods.
    pack->GetBonusItems().push_back(bonus);
    pack->SetBonusKind(2);
    pack->_Clear();
    EXPECT_TRUE(pack->GetItems().empty());
    EXPECT_TRUE(pack->GetFirstTabItems().empty());
    EXPECT_TRUE(pack->GetEnchantItems().empty());
    EXPECT_EQ(0u, pack->GetSelectedItem());
    EXPECT_EQ(1u, pack->GetBonusItems().size());
    EXPECT_EQ(2, pack->GetBonusKind());
    // With kind 0 the bonus is not shown, although an entry was still in the list after the clear.
    pack->SetBonusKind(0);
    EXPECT_FALSE(pack->ShowBonus());
}

// Entries with equal keys (same type and colour) keep the order they came in, through a full list,
// count changes, new entries and removals: the player's list never reorders itself.
TEST_F(BackPack, EqualKeysKeepTheirArrivalOrderAcrossUpdates)
{
    std::mt19937 random(89);
    // Goods(1, 3) stands twice, so it is drawn about twice as often and forms the longest run of
    // equal keys. Types 7 with colours 4 and 1 share a type but not a key.
    const unsigned int goods[] = {Goods(1, 3), Goods(1, 3), Goods(2, 2), Goods(43, 1), Goods(7, 4), Goods(7, 1)};
    // A full list as the objects reply gives it: added in server order, sorted once.
    std::vector<uint64_t> arrival;
    // The ids fall from 500 to 301, so arrival order is the reverse of id order and a sort that
    // falls back on the id is caught. Unstable sorts often leave short lists in order, so 200
    // entries are used.
    for (uint64_t id = 500; id > 300; --id) {
        BackPackItem item;
        item.itemId = id;
        item.goodsId = goods[random() % 6];
        item.count = 1;
        pack->AddItem(item);
        arrival.push_back(id);
    }
    pack->SortAll();
    // Equal keys here are equal goods: within each goods the entries stand in arrival order.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const BackPackData::ItemList* list : {&pack->GetItems(), &pack->GetFirstTabItems(),
                                                   &pack->GetFourthTabItems(), &pack->GetEnchantItems()}) {
            // Maps each goods to the arrival position of its last entry seen in this list.
            std::map<unsigned int, long> lastArrival;
            for (const BackPackItem& item : *list) {
                const long at = std::find(arrival.begin(), arrival.end(), item.itemId) - arrival.begin();
                auto last = lastArrival.find(item.goodsId);
                if (last != lastArrival.end()) {
                    // Strictly less, so an entry that stands twice in a list fails too.
                    EXPECT_LT(last->second, at) << "entry " << item.itemId << " of goods " << item.goodsId;
                }
                lastArrival[item.goodsId] = at;
            }
        }
    };
    check("after the full list");
    const std::vector<uint64_t> before = Ids(pack->GetItems());
    for (int round = 0; round < 300; ++round) {
        // The counts run from 2 to 301 and are never 0, which would remove the entry. Many of the
        // ids hit here belong to other goods than goods[0], so the unchanged order relies on an
        // update of a known id not moving the entry to the goods passed in.
        Put(301 + random() % 200, goods[0], 2 + round);
    }
    EXPECT_EQ(before, Ids(pack->GetItems())) << "count changes move nothing";
    check("after count changes");
    for (uint64_t id = 600; id < 640; ++id) {
        Put(id, goods[random() % 6]);
        // Appended behind the first 200, so a new entry must stand after the older ones with the
        // same key.
        arrival.push_back(id);
    }
    check("after new entries");
    // Visits 310, 317 and so on up to 499, which makes 28 removals. The arrival list keeps the
    // removed ids, since only relative positions are compared.
    for (uint64_t id = 310; id < 500; id += 7) {
        Put(id, goods[0], 0);
    }
    check("after removals");
    EXPECT_EQ(200u + 40u - 28u, pack->GetItems().size());
}
