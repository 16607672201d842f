#include "EMTransformMath.h"

#include <cmath>

NS_EM_BEGIN
namespace extension {

void EMTransformMath::nodeToMatrix(const EMBaseData& node, EMAffine2D& matrix)
{
    const double skewX = node.skewX;
    const double skewY = node.skewY;
    if (node.skewX == -node.skewY) {
        matrix.a = static_cast<float>(node.scaleX * std::cos(skewX));
        matrix.b = static_cast<float>(-node.scaleX * std::sin(skewX));
    } else {
        matrix.a = static_cast<float>(node.scaleX * std::cos(skewY));
        matrix.b = static_cast<float>(node.scaleX * std::sin(skewY));
    }
    matrix.c = static_cast<float>(node.scaleY * std::sin(skewX));
    matrix.d = static_cast<float>(node.scaleY * std::cos(skewX));
    matrix.tx = node.x;
    matrix.ty = node.y;
}

void EMTransformMath::matrixToNode(const EMAffine2D& matrix, EMBaseData& node)
{
    node.skewX = -(std::atan2(matrix.d, matrix.c) - 1.5707964f);
    node.skewY = std::atan2(matrix.b, matrix.a);
    node.scaleX = std::sqrt(matrix.a * matrix.a + matrix.b * matrix.b);
    node.scaleY = std::sqrt(matrix.c * matrix.c + matrix.d * matrix.d);
    node.x = matrix.tx;
    node.y = matrix.ty;
}

void EMTransformMath::transformFromParent(EMBaseData& node, const EMBaseData& parentNode)
{
    EMAffine2D own{};
    EMAffine2D parent{};
    nodeToMatrix(node, own);
    nodeToMatrix(parentNode, parent);
    matrixToNode(EMAffine2DConcat(own, EMAffine2DInvert(parent)), node);
}

void EMTransformMath::nodeConcat(EMBaseData& target, const EMBaseData& source)
{
    target.x += source.x;
    target.y += source.y;
    target.skewX += source.skewX;
    target.skewY += source.skewY;
    target.scaleX += source.scaleX;
    target.scaleY += source.scaleY;
}

void EMTransformMath::nodeSubtract(EMBaseData& target, const EMBaseData& source)
{
    target.x -= source.x;
    target.y -= source.y;
    target.skewX -= source.skewX;
    target.skewY -= source.skewY;
    target.scaleX -= source.scaleX;
    target.scaleY -= source.scaleY;
}

} // namespace extension
NS_EM_END
