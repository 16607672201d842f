/*
 * Sorts the guide records into one deque per StepID and hands out single steps that the caller may
 * change. Parsing turns the operate and draw words into numbers and appends each step;
 * GetGuideStep finds the guide first and then searches its deque. Because parsing only appends, a
 * second load without a clear would put the new steps behind the old ones, and lookups would go on
 * finding the old.
 */
#include "NewbieGuideConfig.h"

#include <cstring>

using ember::brightwork::BWXmlUtil;

namespace {

// The whole word must match, including case, and text must not be null because strcmp reads it.
int OperateTypeOf(const char* text)
{
    if (std::strcmp(text, "ClickOperate") == 0) {
        return 1;
    }
    return std::strcmp(text, "NPCTalk") == 0 ? 0 : -1;
}

int DrawTypeOf(const char* text)
{
    if (std::strcmp(text, "Rect") == 0) {
        return 1;
    }
    return std::strcmp(text, "Circle") == 0 ? 2 : -1;
}

} // namespace

bool NewbieGuideConfig::_ParseConfigFile(const char* path, unsigned char* data, int size)
{
    if (!path || std::strcmp(path, "newbieguide_cfg.xml") != 0) {
        return false;
    }
    BWXmlUtil::Document document;
    const BWXmlUtil::Element* root = ParseXmlRoot(path, data, size, &document);
    if (!root) {
        return false;
    }
    // A root without records fails the parse, so an empty guide file is not taken as loaded.
    const BWXmlUtil::Element* record = root->first_node();
    if (!record) {
        return false;
    }
    // No record is refused: ids of 0 and repeated (StepID, StepIndex) pairs are kept as they come.
    for (; record; record = record->next_sibling()) {
        NewbieGuideStep step;
        step.ID = BWXmlUtil::GetAttributeUInt(record, "ID", 0);
        step.StepID = BWXmlUtil::GetAttributeUInt(record, "StepID", 0);
        step.StepType = BWXmlUtil::GetAttributeUInt(record, "StepType", 0);
        step.StepIndex = BWXmlUtil::GetAttributeUInt(record, "StepIndex", 0);
        step.NextStep = BWXmlUtil::GetAttributeUInt(record, "NextStep", 0);
        // Only the value 1 sets these flags; a 2 reads as false.
        step.NeedBegin = BWXmlUtil::GetAttributeUInt(record, "NeedBegin", 0) == 1;
        step.NeedSave = BWXmlUtil::GetAttributeUInt(record, "NeedSave", 0) == 1;
        step.Remark = BWXmlUtil::GetAttributeUInt(record, "Remark", 0) == 1;
        step.OperateType = OperateTypeOf(BWXmlUtil::GetAttribute(record, "OperateType"));
        step.DrawType = DrawTypeOf(BWXmlUtil::GetAttribute(record, "DrawType"));
        step.ControllerID = BWXmlUtil::GetAttribute(record, "ControllerID");
        step.ControlID = BWXmlUtil::GetAttribute(record, "ControlID");
        step.ControlType = BWXmlUtil::GetAttribute(record, "ControlType");
        step.ControlSubControl = BWXmlUtil::GetAttribute(record, "ControlSubControl");
        step.ControlIndex = BWXmlUtil::GetAttributeInt(record, "ControlIndex", 0);
        // StepID serves as the guide number: records with StepID 3 and StepIndex 1, 2 and 5 all
        // land in guide 3.
        unsigned int guide = step.StepID;
        m_guides[guide].push_back(std::move(step));
    }
    return true;
}

NewbieGuideStep* NewbieGuideConfig::GetGuideStep(unsigned int guide, unsigned int stepIndex)
{
    auto found = m_guides.find(guide);
    if (found == m_guides.end()) {
        return nullptr;
    }
    // Taken by reference, so the returned address is that of the stored step and not of a loop
    // copy. StepIndex is compared by value and need not equal the position in the deque.
    for (NewbieGuideStep& step : found->second) {
        if (step.StepIndex == stepIndex) {
            return &step;
        }
    }
    return nullptr;
}
