// One display of a bone: the node made once from its definition (skin, child armature or particle
// system), the definition, and the collider detector of a skin whose image has contours.
#pragma once

#include "EMColliderDetector.h"
#include "EMDatas.h"
#include "EMNode.h"

NS_EM_BEGIN
namespace extension {

class EMDisplayManager;

class EMDecorativeDisplay : public EMObject
{
public:
    static EMDecorativeDisplay* create();
    ~EMDecorativeDisplay() override;

    virtual bool init() { return true; }
    virtual EMNode* getDisplay() { return m_display; }
    virtual void setDisplay(EMNode* display);
    virtual EMDisplayData* getDisplayData() { return m_displayData; }
    virtual void setDisplayData(EMDisplayData* data);
    virtual EMColliderDetector* getColliderDetector() { return m_colliderDetector; }
    virtual void setColliderDetector(EMColliderDetector* detector);
    // The display manager whose current display this is, told of a new detector; set by it.
    void setShownBy(EMDisplayManager* manager) { m_shownBy = manager; }

protected:
    EMNode* m_display = nullptr;
    EMDisplayData* m_displayData = nullptr;
    EMColliderDetector* m_colliderDetector = nullptr;
    EMDisplayManager* m_shownBy = nullptr;
};

} // namespace extension
NS_EM_END
