// The targets of the dungeon screens' confirm boxes: buying strength, travelling to a chapter's map,
// buying elite attempts and sweep tickets. Each acts on the confirm button only, with what it needs
// in the box's user bundle; one long-lived instance serves every box, so a box never outlives its
// target when its screen closes first. Main thread only.
#pragma once

#include "EMObject.h"

class CopyConfirm : public ember::EMObject
{
public:
    static CopyConfirm* GetShared();

    // Asks for the strength purchase info (899 op 4002), which opens "StrengthBuyWnd".
    void OnStrengthConfirmed(int boxType, int button, const char* typed, ember::EMObject* user);
    // {"target_map_id", "need_open_controller", "copy_type"}: the dungeon reopens after the map change
    // when asked to.
    void OnGoToMapConfirmed(int boxType, int button, const char* typed, ember::EMObject* user);
    // {"copy_node_id"}: 8000 op 8006.
    void OnBuyTimesConfirmed(int boxType, int button, const char* typed, ember::EMObject* user);
    // 8000 op 8029.
    void OnBuyTicketsConfirmed(int boxType, int button, const char* typed, ember::EMObject* user);

    static constexpr int kConfirmButton = 0;
};
