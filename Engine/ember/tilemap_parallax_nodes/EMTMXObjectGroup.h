// One object group of a tile map: its offset, properties and objects (dictionaries of texts).
// Main thread only.
#pragma once

#include <string>

#include "EMArray.h"
#include "EMDictionary.h"
#include "EMGeometry.h"

NS_EM_BEGIN

class EMTMXObjectGroup : public EMObject
{
public:
    EMTMXObjectGroup();
    ~EMTMXObjectGroup() override;

    virtual const EMCoord& getPositionOffset() { return m_positionOffset; }
    virtual void setPositionOffset(const EMCoord& offset) { m_positionOffset = offset; }
    // The getters add no reference: a caller that outlives the group must retain what it gets.
    virtual EMDictionary* getProperties() { return m_properties; }
    virtual void setProperties(EMDictionary* properties);
    virtual EMArray* getObjects() { return m_objects; }
    virtual void setObjects(EMArray* objects);

    const std::string& getGroupName() const { return m_groupName; }
    void setGroupName(const std::string& name) { m_groupName = name; }

private:
    // In pixels: the map reader multiplies the group's tile offset by the map's tile size.
    EMCoord m_positionOffset;
    // Both containers exist from construction on; a setter given null leaves the group without
    // one.
    EMDictionary* m_properties = nullptr;
    EMArray* m_objects = nullptr;
    std::string m_groupName;
};

NS_EM_END
