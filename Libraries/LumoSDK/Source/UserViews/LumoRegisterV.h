// The registration views: LumoRegisterV takes a new passport's name and its password twice;
// LumoRegisSucV follows a registration with the offer to bind a phone now or later. Main thread.
#pragma once

#include "LumoUserContentV.h"

class LumoRegisterV : public LumoUserContentV
{
public:
    static LumoRegisterV* create();

    LumoPromptTextField* txtUid() const { return m_txtUid; }
    LumoPromptTextField* txtFirstPwd() const { return m_txtFirstPwd; }
    LumoPromptTextField* txtSecondPwd() const { return m_txtSecondPwd; }
    LumoClickButton* btnRegister() const { return m_btnRegister; }

protected:
    void layoutContent(float W, float H, bool pad, bool portrait) override;

private:
    LumoRegisterV() = default;
    bool build();

    LumoPromptTextField* m_txtUid = nullptr;
    LumoPromptTextField* m_txtFirstPwd = nullptr;
    LumoPromptTextField* m_txtSecondPwd = nullptr;
    LumoClickButton* m_btnRegister = nullptr;
};

class LumoRegisSucV : public LumoUserContentV
{
public:
    static LumoRegisSucV* create();

    LumoClickButton* bindNow() const { return m_bindNow; }
    LumoClickButton* next() const { return m_next; }
    // Internal widgets, reachable for the layout's checks.
    ember::UILabel* sucLabel() const { return m_suc; }
    ember::UILabel* msgLabel() const { return m_msg; }
    ember::UIImageView* sucImage() const { return m_sucImage; }

protected:
    void layoutContent(float W, float H, bool pad, bool portrait) override;

private:
    LumoRegisSucV() = default;
    bool build();

    LumoClickButton* m_bindNow = nullptr;
    LumoClickButton* m_next = nullptr;
    ember::UILabel* m_suc = nullptr;
    ember::UILabel* m_msg = nullptr;
    ember::UIImageView* m_sucImage = nullptr;
};
