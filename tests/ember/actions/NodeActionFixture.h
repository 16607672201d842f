// Fixture of the action tests that run on nodes: the director's action manager stepped frame by
// frame, and running nodes to act on.
#pragma once

#include <gtest/gtest.h>

#include "EMActionManager.h"
#include "EMAutoreleasePool.h"
#include "EMDirector.h"
#include "EMNode.h"
#include "EMNodeRGBA.h"

namespace nodeactions {

class Fixture : public ::testing::Test
{
protected:
    void SetUp() override { m_manager = ember::EMDirector::sharedDirector()->getActionManager(); }
    void TearDown() override
    {
        for (ember::EMNode* node : m_nodes) {
            node->onExit();
            node->cleanup();
            node->release();
        }
        ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
        ember::EMDirector::sharedDirector()->purgeDirector();
        ember::EMAutoreleasePoolStack::sharedPoolManager()->pop();
    }

    // A node in the running state, so its actions are stepped.
    template <typename T = ember::EMNode>
    T* runningNode()
    {
        T* node = T::create();
        node->retain();
        node->onEnter();
        m_nodes.push_back(node);
        return node;
    }

    void frame(float dt) { m_manager->update(dt); }
    // Steps frames of dt until the action is done (the pool keeps a finished action alive until
    // the drain at the end of the test) or the limit is reached; the number of frames stepped.
    int runOut(ember::EMAction* action, float dt, int limit = 1000)
    {
        int frames = 0;
        while (!action->isDone() && frames < limit) {
            frame(dt);
            ++frames;
        }
        return frames;
    }

    ember::EMActionManager* m_manager = nullptr;
    std::vector<ember::EMNode*> m_nodes;
};

} // namespace nodeactions
