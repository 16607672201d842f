// The armature definitions the export readers build: skeletons with their bones and displays, the
// movements with their per-bone key frames, and the images with their contours. Built once, by the main
// thread or by the armature loader thread, and only read afterwards; no locks of their own.
#pragma once

#include "EMArray.h"
#include "EMDictionary.h"
#include "EMObject.h"
#include "emColorTypes.h"

#include <string>
#include <vector>

NS_EM_BEGIN
namespace extension {

// Transform and colour of a bone or of one key frame.
class EMBaseData : public EMObject
{
public:
    virtual void copy(const EMBaseData* other);
    // Makes this record the difference to minus from, as the tween needs it.
    virtual void subtract(const EMBaseData* from, const EMBaseData* to, bool limit);
    virtual void setColor(const emRgba8& color);
    virtual emRgba8 getColor() const;
    // A colour or alpha component held to 0-255, as every one read from a file or tweened is: the
    // bone multiplies two of them in int.
    static int clampColor(double value)
    {
        return !(value > 0.0) ? 0 : value >= 255.0 ? 255 : static_cast<int>(value);
    }

    float x = 0.0f;
    float y = 0.0f;
    int zOrder = 0;
    float skewX = 0.0f;
    float skewY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float tweenRotation = 0.0f;
    bool usesColor = false;
    int a = 255;
    int r = 255;
    int g = 255;
    int b = 255;
};

// The six transform values of a record without the record's object header and colour: what a bone
// keeps of its pose in armature space, rewritten every frame.
struct EMWorldInfo
{
    float x = 0.0f;
    float y = 0.0f;
    float skewX = 0.0f;
    float skewY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

// Fixed underlying type: an unrecognised kind read from a file survives in the record.
enum DisplayType : int
{
    DISPLAY_SPRITE = 0,
    DISPLAY_ARMATURE = 1,
    DISPLAY_PARTICLE = 2,
    DISPLAY_NONE = 3,
};

// One thing a bone can show.
class EMDisplayData : public EMObject
{
public:
    virtual void copy(const EMDisplayData* other);

    DisplayType displayType = DISPLAY_NONE;
    std::string displayName;
};

class EMSpriteDisplayData : public EMDisplayData
{
public:
    EMSpriteDisplayData() { displayType = DISPLAY_SPRITE; }
    void copy(const EMDisplayData* other) override;

    // The offset transform of the image inside its bone.
    EMBaseData skinData;
};

class EMArmatureDisplayData : public EMDisplayData
{
public:
    EMArmatureDisplayData() { displayType = DISPLAY_ARMATURE; }
};

class EMParticleDisplayData : public EMDisplayData
{
public:
    EMParticleDisplayData() { displayType = DISPLAY_PARTICLE; }
};

// One bone of a skeleton; the inherited values are its rest transform and colour.
class EMBoneData : public EMBaseData
{
public:
    ~EMBoneData() override;
    virtual bool init();
    void addDisplayData(EMDisplayData* displayData);

    std::string name;
    std::string parentName;
    EMArray* displays = nullptr;
};

// One skeleton: its bones by name.
class EMArmatureData : public EMObject
{
public:
    EMArmatureData();
    ~EMArmatureData() override;
    bool init() { return true; }
    void addBoneData(EMBoneData* boneData);
    EMBoneData* getBoneData(const std::string& boneName) const;

    std::string name;
    EMDictionary* bones = nullptr;
    float version = 0.1f;
};

// One key frame of one bone in one movement.
class EMFrameData : public EMBaseData
{
public:
    ~EMFrameData() override;
    void copy(const EMBaseData* other) override;
    // Replaces the easing parameters with a copy of count values.
    void setEasingParams(const float* params, int count);

    int frameIndex = 0;
    int duration = 1;
    int tweenEasing = 0;
    int easingParamCount = 0;
    float* easingParams = nullptr;
    bool tweenFrame = true;
    int displayIndex = 0;
    emBlendPair blend = { 1, 771 };
    std::string eventName;
    std::string movementName;
    std::string soundName;
    std::string soundEffectName;
};

// The key frames of one bone in one movement.
class EMMovementBoneData : public EMObject
{
public:
    ~EMMovementBoneData() override;
    virtual bool init();
    void addFrameData(EMFrameData* frameData);
    EMFrameData* getFrameData(int index) const;

    float delay = 0.0f;
    float scale = 1.0f;
    float duration = 0.0f;
    std::string name;
    EMArray* frames = nullptr;
};

// One movement: the key frames of each bone it moves.
class EMMovementData : public EMObject
{
public:
    EMMovementData();
    ~EMMovementData() override;
    void addMovementBoneData(EMMovementBoneData* movementBoneData);
    EMMovementBoneData* getMovementBoneData(const std::string& boneName) const;

    std::string name;
    int duration = 0;
    float scale = 1.0f;
    int transitionFrames = 0;
    int tweenDuration = 0;
    bool loop = true;
    int tweenEasing = 0;
    EMDictionary* movementBones = nullptr;
};

// All movements of one skeleton; playing by index reads movementOrder.
class EMAnimationData : public EMObject
{
public:
    EMAnimationData();
    ~EMAnimationData() override;
    void addMovement(EMMovementData* movementData);
    EMMovementData* getMovement(const std::string& movementName) const;
    int getMovementCount() const { return static_cast<int>(movementOrder.size()); }

    std::string name;
    EMDictionary* movements = nullptr;
    std::vector<std::string> movementOrder;
};

class EMContourVertex2 : public EMObject
{
public:
    EMContourVertex2(float vx, float vy) : x(vx), y(vy) {}

    float x = 0.0f;
    float y = 0.0f;
};

// One collision polygon.
class EMContourData : public EMObject
{
public:
    ~EMContourData() override;
    virtual bool init();
    virtual void addVertex(float vx, float vy);

    EMArray* vertices = nullptr;
};

// One image of the skeleton's sprite sheets.
class EMTextureData : public EMObject
{
public:
    ~EMTextureData() override;
    virtual bool init();
    void addContourData(EMContourData* contourData);

    float height = 0.0f;
    float width = 0.0f;
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    std::string name;
    EMArray* contours = nullptr;
};

} // namespace extension
NS_EM_END
