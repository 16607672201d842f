// Gold prices of talent points by ranges of the running number of points bought
// ("talent_point_price.xml"), with the price of several points and how many the player's gold
// buys. Prices are unsigned 32-bit sums, wraps included, as the purchase screen has always shown
// them. Main thread only.
#pragma once

#include <vector>

#include "IConfig.h"

struct TalentPriceRow
{
    unsigned int id = 0;
    unsigned int min_num = 0;
    unsigned int max_num = 0;
    unsigned int cost = 0;
};

class TalentPriceConfig : public IConfig
{
public:
    // Points beyond this many are never counted as affordable in one purchase.
    static constexpr unsigned int kMaxAffordable = 10000000;

    // Total cost of points bought + 1 ... bought + count: each point costs its first covering row,
    // or 0; 0 whenever bought + count < bought + 1 in 32 bits.
    unsigned int GetPrice(unsigned int bought, unsigned int count) const;
    // How many further points the gold buys: stops before the first count whose price it does
    // not cover, and at the limit (at least 1) or kMaxAffordable.
    unsigned int GetAffordableCount(unsigned int gold, unsigned int bought, unsigned int limit) const;

    void _ClearConfigFileDatas() override { m_rows.clear(); }
    void _RegisterConfigFiles() override { RegisterConfigFile("talent_point_price.xml"); }
    // Another file name succeeds and reads nothing.
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

private:
    // The cost of `point` and how many points from it on (at most up to 4294967295) share that
    // cost: no row starts or ends inside that run.
    unsigned int CostRun(unsigned int point, unsigned long long* runLength) const;

    std::vector<TalentPriceRow> m_rows;
};
