#include "EMTransformMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>

NS_EM_BEGIN
namespace extension {

namespace {

// Sine and cosine of a skew in double precision. A skew of +0, which most bones of a crowd have,
// gets the library's exact answers for it (+0 and 1) without the two calls, a fifth of a crowd's
// frame.
struct SkewSinCos
{
    explicit SkewSinCos(float angle)
    {
        uint32_t bits;
        std::memcpy(&bits, &angle, sizeof bits);
        if (bits != 0) {
            sin = std::sin(static_cast<double>(angle));
            cos = std::cos(static_cast<double>(angle));
        }
    }
    double sin = 0.0;
    double cos = 1.0;
};

// One body for a record and for a bone's plain world values.
template <typename Values>
void valuesToMatrix(const Values& node, EMAffine2D& matrix)
{
    const SkewSinCos skewX(node.skewX);
    if (node.skewX == -node.skewY) {
        matrix.a = static_cast<float>(node.scaleX * skewX.cos);
        matrix.b = static_cast<float>(-node.scaleX * skewX.sin);
    } else {
        const SkewSinCos skewY(node.skewY);
        matrix.a = static_cast<float>(node.scaleX * skewY.cos);
        matrix.b = static_cast<float>(node.scaleX * skewY.sin);
    }
    matrix.c = static_cast<float>(node.scaleY * skewX.sin);
    matrix.d = static_cast<float>(node.scaleY * skewX.cos);
    matrix.tx = node.x;
    matrix.ty = node.y;
}

} // namespace

void EMTransformMath::nodeToMatrix(const EMBaseData& node, EMAffine2D& matrix)
{
    valuesToMatrix(node, matrix);
}

void EMTransformMath::nodeToMatrix(const EMWorldInfo& node, EMAffine2D& matrix)
{
    valuesToMatrix(node, matrix);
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
