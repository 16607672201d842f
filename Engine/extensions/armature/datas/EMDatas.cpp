/*
 * Holds the definitions an armature is built from, and the pose arithmetic the tweens run on. Key
 * frames sit in lists per bone, those bone tracks in movements by bone name, and movements in the
 * animation by name; bones, displays and contours are stored in the same two ways. List owners
 * need init before anything is added, while dictionary owners create theirs when constructed. Each
 * owner releases its container when destroyed. EMBaseData supplies copy and subtract, which
 * EMTween uses to turn two key frames into a start and a step.
 */
#include "EMDatas.h"

#include <cmath>

NS_EM_BEGIN
namespace extension {

namespace {
constexpr float kPi = 3.14159265358979323846f;

// A list owned by its definition: built and initialised here, never through the autorelease pool,
// because the loader thread builds definitions too and has no pool of the main thread's.
EMArray* newList()
{
    EMArray* list = new EMArray();
    list->init();
    return list;
}
} // namespace

// Colour is copied whether or not usesColor is set, and a null source leaves the target untouched.
void EMBaseData::copy(const EMBaseData* other)
{
    if (!other)
        return;
    x = other->x;
    y = other->y;
    zOrder = other->zOrder;
    skewX = other->skewX;
    skewY = other->skewY;
    scaleX = other->scaleX;
    scaleY = other->scaleY;
    tweenRotation = other->tweenRotation;
    usesColor = other->usesColor;
    a = other->a;
    r = other->r;
    g = other->g;
    b = other->b;
}

// Stores the step that leads from one pose to the other. The target may be one of the two sources,
// as EMTween does for a delayed loop, so each field must be read before it is written.
void EMBaseData::subtract(const EMBaseData* from, const EMBaseData* to, bool limit)
{
    if (!from || !to)
        return;
    x = to->x - from->x;
    y = to->y - from->y;
    scaleX = to->scaleX - from->scaleX;
    scaleY = to->scaleY - from->scaleY;
    skewX = to->skewX - from->skewX;
    skewY = to->skewY - from->skewY;

    // This object's own flag counts too: once set it stays set, so later steps keep writing colour
    // even if neither key frame uses it.
    if (usesColor || from->usesColor || to->usesColor) {
        a = to->a - from->a;
        r = to->r - from->r;
        g = to->g - from->g;
        b = to->b - from->b;
        usesColor = true;
    } else {
        a = r = g = b = 0;
        usesColor = false;
    }

    // Going from 3.0 to -3.0 gives -6.0, which is below -pi, so a full turn is added and the step
    // becomes about 0.283.
    if (limit) {
        // One correction each way only, so the tween takes the short way round for ordinary angles.
        if (skewX > kPi)
            skewX -= 2 * kPi;
        if (skewX < -kPi)
            skewX += 2 * kPi;
        if (skewY > kPi)
            skewY -= 2 * kPi;
        if (skewY < -kPi)
            skewY += 2 * kPi;
    }

    // Added after the limit, which would otherwise take a whole turn back out: a step of 0.5 with
    // a tweenRotation of 1 becomes about 6.78 in skewX. The two skews turn in opposite directions.
    if (to->tweenRotation != 0.0f) {
        skewX += to->tweenRotation * 2 * kPi;
        skewY -= to->tweenRotation * 2 * kPi;
    }
}

void EMBaseData::setColor(const emRgba8& color)
{
    r = color.r;
    g = color.g;
    b = color.b;
    a = color.a;
}

emRgba8 EMBaseData::getColor() const
{
    // Keeps the low byte instead of clamping, so 256 would become 0 and -1 would become 255;
    // components need to be in range beforehand.
    return emRgba8{ static_cast<unsigned char>(r & 0xff), static_cast<unsigned char>(g & 0xff),
                    static_cast<unsigned char>(b & 0xff), static_cast<unsigned char>(a & 0xff) };
}

void EMDisplayData::copy(const EMDisplayData* other)
{
    if (!other)
        return;
    displayName = other->displayName;
    displayType = other->displayType;
}

void EMSpriteDisplayData::copy(const EMDisplayData* other)
{
    // The name and type are copied from any display, the skin pose only when the source is a
    // sprite display too.
    EMDisplayData::copy(other);
    if (const auto* sprite = dynamic_cast<const EMSpriteDisplayData*>(other))
        skinData.copy(&sprite->skinData);
}

EMBoneData::~EMBoneData()
{
    EM_SAFE_RELEASE_NULL(displays);
}

// Can be called again: the earlier list is released and the bone starts with an empty one.
bool EMBoneData::init()
{
    EM_SAFE_RELEASE_NULL(displays);
    displays = newList();
    return true;
}

void EMBoneData::addDisplayData(EMDisplayData* displayData)
{
    // Without a list the data is dropped silently, so init has to come first.
    if (displays && displayData)
        displays->addObject(displayData);
}

EMArmatureData::EMArmatureData() : bones(new EMDictionary()) {}

EMArmatureData::~EMArmatureData()
{
    EM_SAFE_RELEASE_NULL(bones);
}

void EMArmatureData::addBoneData(EMBoneData* boneData)
{
    // Filed under the name it has at this moment, so the name must be set before adding.
    if (boneData)
        bones->setObject(boneData, boneData->name);
}

EMBoneData* EMArmatureData::getBoneData(const std::string& boneName) const
{
    return static_cast<EMBoneData*>(bones->objectForKey(boneName));
}

EMFrameData::~EMFrameData()
{
    delete[] easingParams;
}

void EMFrameData::setEasingParams(const float* params, int count)
{
    // The old array goes first, so params must not point into this frame's own values. Empty input
    // simply leaves the frame without parameters.
    delete[] easingParams;
    easingParams = nullptr;
    easingParamCount = 0;
    if (count <= 0 || !params)
        return;
    easingParams = new float[count];
    for (int i = 0; i < count; ++i)
        easingParams[i] = params[i];
    easingParamCount = count;
}

void EMFrameData::copy(const EMBaseData* other)
{
    EMBaseData::copy(other);
    // The frame index and the texts stay the copy's own.
    const auto* frame = dynamic_cast<const EMFrameData*>(other);
    if (!frame)
        return;
    duration = frame->duration;
    displayIndex = frame->displayIndex;
    tweenEasing = frame->tweenEasing;
    blend = frame->blend;
    tweenFrame = frame->tweenFrame;
    // Each frame gets an array of its own, so either can be destroyed first; pointers to the
    // target's former array end here.
    setEasingParams(frame->easingParams, frame->easingParamCount);
}

EMMovementBoneData::~EMMovementBoneData()
{
    EM_SAFE_RELEASE_NULL(frames);
}

bool EMMovementBoneData::init()
{
    EM_SAFE_RELEASE_NULL(frames);
    frames = newList();
    return true;
}

void EMMovementBoneData::addFrameData(EMFrameData* frameData)
{
    if (frames && frameData)
        frames->addObject(frameData);
}

EMFrameData* EMMovementBoneData::getFrameData(int index) const
{
    // An index outside the list gives null, as does a missing list, so callers can probe without
    // checking the count.
    if (!frames || index < 0 || static_cast<uint32_t>(index) >= frames->count())
        return nullptr;
    return static_cast<EMFrameData*>(frames->objectAtIndex(static_cast<uint32_t>(index)));
}

EMMovementData::EMMovementData() : movementBones(new EMDictionary()) {}

EMMovementData::~EMMovementData()
{
    EM_SAFE_RELEASE_NULL(movementBones);
}

void EMMovementData::addMovementBoneData(EMMovementBoneData* movementBoneData)
{
    if (movementBoneData)
        movementBones->setObject(movementBoneData, movementBoneData->name);
}

EMMovementBoneData* EMMovementData::getMovementBoneData(const std::string& boneName) const
{
    return static_cast<EMMovementBoneData*>(movementBones->objectForKey(boneName));
}

EMAnimationData::EMAnimationData() : movements(new EMDictionary()) {}

EMAnimationData::~EMAnimationData()
{
    EM_SAFE_RELEASE_NULL(movements);
}

void EMAnimationData::addMovement(EMMovementData* movementData)
{
    if (!movementData)
        return;
    movements->setObject(movementData, movementData->name);
    // The dictionary finds movements by name, and this list keeps the order in which they were
    // added. Adding the same name twice puts it here twice.
    movementOrder.push_back(movementData->name);
}

EMMovementData* EMAnimationData::getMovement(const std::string& movementName) const
{
    return static_cast<EMMovementData*>(movements->objectForKey(movementName));
}

EMContourData::~EMContourData()
{
    EM_SAFE_RELEASE_NULL(vertices);
}

bool EMContourData::init()
{
    EM_SAFE_RELEASE_NULL(vertices);
    vertices = newList();
    return true;
}

void EMContourData::addVertex(float vx, float vy)
{
    // Before init there is no list, and the vertex is ignored before anything is allocated.
    if (!vertices)
        return;
    // The list's retain is the only one kept: no autorelease, which the loader thread could not drain.
    EMContourVertex2* vertex = new EMContourVertex2(vx, vy);
    vertices->addObject(vertex);
    vertex->release();
}

EMTextureData::~EMTextureData()
{
    EM_SAFE_RELEASE_NULL(contours);
}

bool EMTextureData::init()
{
    // A repeated init discards the contours gathered so far.
    EM_SAFE_RELEASE_NULL(contours);
    contours = newList();
    return true;
}

void EMTextureData::addContourData(EMContourData* contourData)
{
    if (contours && contourData)
        contours->addObject(contourData);
}

} // namespace extension
NS_EM_END
