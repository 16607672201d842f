// Conversions between armature node records (position, skews, scales) and affine transforms.
// Every intermediate value stays local to the call, so the loader thread and the main thread may
// use these at once.
#pragma once

#include "EMAffine2D.h"
#include "EMDatas.h"

NS_EM_BEGIN
namespace extension {

class EMTransformMath
{
public:
    static void nodeToMatrix(const EMBaseData& node, EMAffine2D& matrix);
    static void nodeToMatrix(const EMWorldInfo& node, EMAffine2D& matrix);
    static void matrixToNode(const EMAffine2D& matrix, EMBaseData& node);
    // Re-expresses node in the space of parentNode.
    static void transformFromParent(EMBaseData& node, const EMBaseData& parentNode);
    static void nodeConcat(EMBaseData& target, const EMBaseData& source);
    static void nodeSubtract(EMBaseData& target, const EMBaseData& source);
};

} // namespace extension
NS_EM_END
