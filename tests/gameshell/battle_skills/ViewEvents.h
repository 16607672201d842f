// What the fighters' views would send in a fight where they have no armatures: an attack's "fire"
// frame event 0.3 s into its motion and then the motion's end, a hit's end at once, a fall's end
// once. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "BattleHero.h"
#include "BattleHeroManager.h"
#include "BattleLayer.h"
#include "CharacterView.h"
#include "EMArmature.h"

namespace battleviews {

class ViewEvents
{
public:
    explicit ViewEvents(ember::extension::EMArmature* motion) : m_motion(motion) {}

    void Clear()
    {
        m_castStart.clear();
        m_faded.clear();
    }

    // One step's events, after the step's frame.
    void Send(BattleLayer* layer)
    {
        BattleHeroManager* manager = BattleHeroManager::GetInstance();
        const std::vector<BattleHero*> heroes = layer->GetHeroes();
        for (BattleHero* hero : heroes) {
            CharacterView* view = hero->GetView();
            const int state = hero->GetState();
            if ((state == 2 || state == 5) && hero->IsCasting()) {
                float& began = m_castStart[hero->GetDbId()];
                if (began == 0.0f) {
                    began = layer->GetBattleTime();
                } else if (layer->GetBattleTime() - began >= 0.3f) {
                    began = 0.0f;
                    manager->OnFrameEvent(view, nullptr, "fire", 0, 0);
                    manager->OnMovementEvent(view, m_motion, ember::extension::COMPLETE, "attack");
                }
            } else if (state == 3 || (state == 6 && !m_faded.count(hero->GetDbId()))) {
                m_faded.insert(hero->GetDbId());
                manager->OnMovementEvent(view, m_motion, ember::extension::COMPLETE, "hit");
            }
        }
    }

private:
    ember::extension::EMArmature* m_motion;
    std::map<uint64_t, float> m_castStart;
    std::set<uint64_t> m_faded;
};

} // namespace battleviews
