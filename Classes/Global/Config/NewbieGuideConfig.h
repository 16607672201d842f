// The steps of the newbie guides ("newbieguide_cfg.xml"): per guide number, its steps in file order,
// each naming the window and control to highlight, how to draw the highlight, whether reaching it
// is saved and which step follows. The guide manager patches a step's control at run time through
// the writable step it is handed. Main thread only.
#pragma once

#include <deque>
#include <map>
#include <string>

#include "IConfig.h"

struct NewbieGuideStep
{
    unsigned int ID = 0;
    unsigned int StepID = 0;
    unsigned int StepType = 0;
    unsigned int StepIndex = 0;
    // StepIndex of the following step of the same guide; 0 ends the guide.
    unsigned int NextStep = 0;
    bool NeedBegin = false;
    bool NeedSave = false;
    bool Remark = false;
    // 1 "ClickOperate", 0 "NPCTalk", -1 anything else.
    int OperateType = -1;
    // 1 "Rect", 2 "Circle", -1 anything else.
    int DrawType = -1;
    std::string ControllerID;
    std::string ControlType;
    std::string ControlID;
    int ControlIndex = 0;
    std::string ControlSubControl;
};

class NewbieGuideConfig : public IConfig
{
public:
    ~NewbieGuideConfig() override = default;

    // The first step (file order) of the guide with that StepIndex; null when there is none. The
    // step stays writable until the table is emptied.
    NewbieGuideStep* GetGuideStep(unsigned int guide, unsigned int stepIndex);
    // Every guide's steps in file order, for the table check.
    const std::map<unsigned int, std::deque<NewbieGuideStep>>& GetGuides() const { return m_guides; }

    // Emptied, so a clear-and-reload leaves one copy of each step with the file's values again.
    void _ClearConfigFileDatas() override { m_guides.clear(); }
    void _RegisterConfigFiles() override { RegisterConfigFile("newbieguide_cfg.xml"); }
    bool _ParseConfigFile(const char* path, unsigned char* data, int size) override;

private:
    // A deque: appending keeps the steps already handed out where they are.
    std::map<unsigned int, std::deque<NewbieGuideStep>> m_guides;
};
