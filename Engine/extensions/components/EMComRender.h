// A component that shows a render node built from the file its scene-file description names (a
// sprite, a tile map, a particle system, an armature or a GUI layout in a touch group) as a child of
// its node. Main thread only.
#pragma once

#include "EMComponent.h"

NS_EM_BEGIN
namespace extension {

class EMComRender : public EMComponent
{
public:
    EMComRender();
    ~EMComRender() override;

    static EMComRender* create();
    bool init() override { return true; }
    // Adds the render node, when there is one, to the owner with the node's own order and tag.
    void onEnter() override;
    // Forgets the render node; the owner keeps it as a child.
    void onExit() override;
    // True only when a render node was made; a description that makes none leaves the node null.
    bool serialize(void* value) override;

    EMNode* getNode() const { return m_render; }
    // Retained.
    void setNode(EMNode* node);

private:
    EMNode* m_render = nullptr;
};

} // namespace extension
NS_EM_END
