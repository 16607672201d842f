// The coin mini-game's running figure: an 80 x 80 panel showing the "240037_0_run" armature when its
// export has loaded (an empty panel otherwise, which still jumps and collects), with its jump, its
// big-skill switch and the margins the coin test moves it by. Main thread only.
#pragma once

#include <cstdint>

#include "BWUIFrame.h"

class MainChar : public ember::brightwork::BWUIPanel
{
public:
    static constexpr float kSize = 80.0f;
    static constexpr float kHomeX = 190.0f;
    static constexpr float kHomeY = 60.0f;

    // Autoreleased.
    static MainChar* create();
    bool init() override;

    void Jump();
    void Reset();
    void ToggleBigSkill() { m_bigSkill = m_bigSkill == 1 ? 0 : 1; }
    bool IsJumping() const { return m_jumping; }
    bool IsBigSkillOn() const { return m_bigSkill == 1; }
    void SetCollisionMargins(int32_t left, int32_t down)
    {
        m_marginLeft = left;
        m_marginDown = down;
    }
    int32_t GetMarginLeft() const { return m_marginLeft; }
    int32_t GetMarginDown() const { return m_marginDown; }
    bool HasArmature() const { return m_hasArmature; }

private:
    void OnJumpEnded();

    bool m_jumping = false;
    int32_t m_bigSkill = 0;
    int32_t m_marginLeft = 0;
    int32_t m_marginDown = 0;
    bool m_hasArmature = false;
};
