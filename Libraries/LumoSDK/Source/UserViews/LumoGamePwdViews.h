// The game-account password views: LumoGameReleV asks for the password once a game account is
// related to a passport (its explanation breaks its lines by orientation on a phone);
// LumoLogGamePwdV asks for it at a game-account login, with the "记住密码" check box.
// Main thread only.
#pragma once

#include "LumoUserContentV.h"

class LumoGameReleV : public LumoUserContentV
{
public:
    static LumoGameReleV* create();

    ember::UILabel* infoM() const { return m_infoM; }
    ember::UILabel* msgTitle() const { return m_msgTitle; }
    LumoPromptTextField* gamePwd() const { return m_gamePwd; }
    LumoClickButton* btnRel() const { return m_btnRel; }
    LumoClickButton* btnCan() const { return m_btnCan; }

protected:
    void layoutContent(float W, float H, bool pad, bool portrait) override;

private:
    LumoGameReleV() = default;
    bool build();

    ember::UILabel* m_infoM = nullptr;
    ember::UILabel* m_msgTitle = nullptr;
    LumoPromptTextField* m_gamePwd = nullptr;
    LumoClickButton* m_btnRel = nullptr;
    LumoClickButton* m_btnCan = nullptr;
};

class LumoLogGamePwdV : public LumoUserContentV
{
public:
    static LumoLogGamePwdV* create();
    ~LumoLogGamePwdV() override;

    ember::UILabel* infoM() const { return m_infoM; }
    LumoPromptTextField* gamePwd() const { return m_gamePwd; }
    ember::UIButton* selectBtn() const { return m_selectBtn; }
    ember::UIImageView* selectImage() const { return m_selectImage; }
    ember::UILabel* remPwd() const { return m_remPwd; }
    bool isSelect() const { return m_isSelect; }
    LumoClickButton* btnClick() const { return m_btnClick; }
    // The check box's action: flips the flag and its picture.
    void changeSelectimage(ember::UIControl* sender, ember::UIEvent* event);

protected:
    void layoutContent(float W, float H, bool pad, bool portrait) override;

private:
    LumoLogGamePwdV() = default;
    bool build();

    ember::UILabel* m_infoM = nullptr;
    LumoPromptTextField* m_gamePwd = nullptr;
    ember::UIButton* m_selectBtn = nullptr;
    ember::UIImageView* m_selectImage = nullptr;
    ember::UILabel* m_remPwd = nullptr;
    bool m_isSelect = false;
    LumoClickButton* m_btnClick = nullptr;
};
