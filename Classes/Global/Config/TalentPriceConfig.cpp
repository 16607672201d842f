#include "TalentPriceConfig.h"

#include <algorithm>
#include <cstring>

using ember::brightwork::BWXmlUtil;

bool TalentPriceConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    if (!path) {
        return false;
    }
    if (std::strcmp(path, "talent_point_price.xml") != 0) {
        return true;
    }
    BWXmlUtil::Document document;
    const BWXmlUtil::Element* root = ParseXmlRoot(path, data, size, &document);
    if (!root) {
        return false;
    }
    for (const BWXmlUtil::Element* e = root->first_node(); e; e = e->next_sibling()) {
        TalentPriceRow row;
        row.id = BWXmlUtil::GetAttributeUInt(e, "id", 0);
        row.min_num = BWXmlUtil::GetAttributeUInt(e, "min_num", 0);
        row.max_num = BWXmlUtil::GetAttributeUInt(e, "max_num", 0);
        row.cost = BWXmlUtil::GetAttributeUInt(e, "cost", 0);
        m_rows.push_back(row);
    }
    return true;
}

unsigned int TalentPriceConfig::CostRun(unsigned int point, unsigned long long* runLength) const
{
    // A row's coverage can only change where a point equals its min_num or follows its max_num;
    // the first of those past `point` ends the run. The run also ends where the point numbers wrap.
    unsigned long long end = 1ull << 32;
    unsigned int cost = 0;
    bool found = false;
    for (const TalentPriceRow& row : m_rows) {
        if (row.min_num > point) {
            end = std::min<unsigned long long>(end, row.min_num);
        } else if (row.max_num >= point) {
            end = std::min<unsigned long long>(end, static_cast<unsigned long long>(row.max_num) + 1);
            if (!found) {
                cost = row.cost;
                found = true;
            }
        }
    }
    *runLength = end - point;
    return cost;
}

unsigned int TalentPriceConfig::GetPrice(unsigned int bought, unsigned int count) const
{
    if (bought + count < bought + 1) {
        return 0;
    }
    // Exactly `count` points from bought + 1 on (a loop up to bought + count inclusive would never
    // end when that is 4294967295), summed in 32 bits a run of equal costs at a time.
    unsigned int sum = 0;
    unsigned int point = bought + 1;
    unsigned long long left = count;
    while (left > 0) {
        unsigned long long run = 0;
        unsigned int cost = CostRun(point, &run);
        unsigned long long take = std::min(run, left);
        sum += cost * static_cast<unsigned int>(take);
        left -= take;
        point += static_cast<unsigned int>(take);
    }
    return sum;
}

unsigned int TalentPriceConfig::GetAffordableCount(unsigned int gold, unsigned int bought, unsigned int limit) const
{
    // The price of m points is the price of m - 1 plus the cost of point bought + m, so a running
    // total prices each point once; the price is still 0 for every m with bought + m < bought + 1.
    unsigned int total = 0;
    unsigned int point = bought + 1;
    unsigned long long run = 0;
    unsigned int cost = 0;
    for (unsigned int k = 0;; ++k) {
        unsigned int m = k + 1;
        if (run == 0) {
            cost = CostRun(point, &run);
        }
        total += cost;
        --run;
        ++point;
        unsigned int price = bought + m < bought + 1 ? 0 : total;
        if (gold < price) {
            return k;
        }
        if (m >= limit || m + 1 > kMaxAffordable) {
            return m;
        }
    }
}
