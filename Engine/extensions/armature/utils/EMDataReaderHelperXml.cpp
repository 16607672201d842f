// The reader of the older XML skeleton format (".xml"): skeletons, movements and the atlas of one
// animation, in a vector-animation tool's conventions (y down, degrees, colour percentages).
#include "EMDataReaderHelper.h"

#include "EMCommon.h"
#include "EMFrameMath.h"
#include "EMTransformMath.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

// Turns one XML skeleton into the same kinds of definitions as the JSON reader, converting units
// while reading. addDataFromXML handles armatures, then animations, then the atlas; the order
// matters because movements look up their armature to learn the parent of a bone.
// decodeMovementBone walks a bone's frames alongside those of its parent, and decodeFrame passes
// the matching pair to transformFromParent. The tool version from the root element is handed down
// because it selects attribute names. Finished objects go to registerData, which takes over their
// reference.
NS_EM_BEGIN
namespace extension {

namespace {

typedef tinyxml2::XMLElement Element;

// Pi divided by 180: an angle of 90 becomes about 1.5708.
constexpr float kDegreeToRadian = 0.017453292f;
constexpr float kPi = 3.14159265358979323846f;

// A missing attribute and an empty one look the same here. Where a default has to survive,
// readText is used instead.
std::string attributeText(const Element* element, const char* name)
{
    const char* value = element->Attribute(name);
    return value ? std::string(value) : std::string();
}

// Leaves the target untouched when the attribute is missing, as tinyxml2's Query calls do, so
// values set at construction act as defaults. An attribute that is present but empty does
// overwrite the target.
void readText(const Element* element, const char* name, std::string& target)
{
    if (const char* value = element->Attribute(name))
        target = value;
}

// "NaN" stands for linear; 2 is the tool's sine in and out, which the tween numbers 3.
void readEasing(const Element* element, int& easing)
{
    const char* value = element->Attribute("twE");
    if (!value)
        return;
    if (std::strcmp(value, "NaN") == 0) {
        easing = 0;
        return;
    }
    int number = easing;
    // Text that is neither "NaN" nor a number leaves the easing as it was.
    if (element->QueryIntAttribute("twE", &number) != tinyxml2::XML_SUCCESS)
        return;
    easing = number == 2 ? 3 : number;
}

// Position attributes have prefixed names from tool version 2.0 on, that version included.
// decodeFrame uses the same choice for a frame and its parent frame, which come from one file.
const char* xName(float toolVersion)
{
    return toolVersion >= 2.0f ? "ember_x" : "x";
}

const char* yName(float toolVersion)
{
    return toolVersion >= 2.0f ? "ember_y" : "y";
}

// Maps the file's "bd" number to a pair of blend factors. An unlisted number gets 1 and 771, which
// are also the JSON reader's defaults.
emBlendPair blendOf(int type)
{
    switch (type) {
    case 3:
        return { 774, 771 };
    case 5:
        return { 1, 769 };
    case 8:
        return { 770, 1 };
    default:
        return { 1, 771 };
    }
}

// The multiplier and offset arguments are the defaults for absent attributes; a query overwrites
// its argument when the attribute is there. The multiplier is a percentage of 255 and the offset
// is added as is: 50 and 20 give 127.5 + 20 = 147.5, which goes to clampColor.
int colorComponent(const Element* color, const char* multiplierName, const char* offsetName, int multiplier,
                   int offset)
{
    color->QueryIntAttribute(multiplierName, &multiplier);
    color->QueryIntAttribute(offsetName, &offset);
    // 2.55 stays a double: 2.55f would give 354 for a multiplier of 100 plus an offset of 100.
    return EMBaseData::clampColor(2.55 * multiplier + offset);
}

// Reads one frame and brings it into runtime units before the parent is taken into account. A null
// parentFrame leaves the frame as the file places it. The caller owns the returned reference.
EMFrameData* decodeFrame(const Element* element, const Element* parentFrame, float toolVersion)
{
    EMFrameData* frame = new EMFrameData();
    readText(element, "mov", frame->movementName);
    readText(element, "evt", frame->eventName);
    readText(element, "sd", frame->soundName);
    readText(element, "sdE", frame->soundEffectName);
    element->QueryBoolAttribute("tweenFrame", &frame->tweenFrame);
    element->QueryFloatAttribute(xName(toolVersion), &frame->x);
    // Converted just when the file gave a value, because the default already is in runtime units;
    // the skews below follow the same rule.
    if (element->QueryFloatAttribute(yName(toolVersion), &frame->y) == tinyxml2::XML_SUCCESS)
        frame->y = -frame->y;
    element->QueryFloatAttribute("cX", &frame->scaleX);
    element->QueryFloatAttribute("cY", &frame->scaleY);
    if (element->QueryFloatAttribute("kX", &frame->skewX) == tinyxml2::XML_SUCCESS)
        frame->skewX *= kDegreeToRadian;
    // The factor is negative here to match the flipped y axis: a "kY" of 90 is stored as about
    // -1.5708, while a "kX" of 90 becomes 1.5708.
    if (element->QueryFloatAttribute("kY", &frame->skewY) == tinyxml2::XML_SUCCESS)
        frame->skewY *= -kDegreeToRadian;
    element->QueryIntAttribute("dr", &frame->duration);
    element->QueryIntAttribute("dI", &frame->displayIndex);
    element->QueryIntAttribute("z", &frame->zOrder);
    element->QueryFloatAttribute("twR", &frame->tweenRotation);
    int blend = 0;
    if (element->QueryIntAttribute("bd", &blend) == tinyxml2::XML_SUCCESS)
        frame->blend = blendOf(blend);
    readEasing(element, frame->tweenEasing);

    if (const Element* color = element->FirstChildElement("colorTransform")) {
        frame->a = colorComponent(color, "aM", "a", 100, 0);
        frame->r = colorComponent(color, "rM", "r", 100, 0);
        frame->g = colorComponent(color, "gM", "g", 100, 0);
        frame->b = colorComponent(color, "bM", "b", 0, 100);
        frame->usesColor = true;
    }

    // The parent is read from its raw element, not from its decoded frame, which may itself have
    // been converted by its own parent. It goes through the same flips and unit changes as the
    // frame, since transformFromParent needs both in one space, and this has to come after the
    // conversions above.
    if (parentFrame) {
        EMBaseData parent;
        parentFrame->QueryFloatAttribute(xName(toolVersion), &parent.x);
        parentFrame->QueryFloatAttribute(yName(toolVersion), &parent.y);
        parentFrame->QueryFloatAttribute("kX", &parent.skewX);
        parentFrame->QueryFloatAttribute("kY", &parent.skewY);
        parent.y = -parent.y;
        parent.skewX *= kDegreeToRadian;
        parent.skewY *= -kDegreeToRadian;
        EMTransformMath::transformFromParent(*frame, parent);
    }
    return frame;
}

// Shifts the earlier skew by one turn when the step to the later one is more than half a turn.
// With later -3.1 and earlier 3.1 the difference is -6.2, so earlier becomes about -3.183 and a
// step of about 0.083 remains.
void widenSkew(float later, float& earlier)
{
    const float difference = later - earlier;
    if (difference < -kPi)
        earlier -= 2 * kPi;
    else if (difference > kPi)
        earlier += 2 * kPi;
}

// Builds one bone's track. Frame indexes are running sums of the durations, and the same sum
// locates the parent frame in force when a frame starts. parentElement is null for a bone without
// a usable parent.
EMMovementBoneData* decodeMovementBone(const Element* element, const Element* parentElement, float toolVersion)
{
    EMMovementBoneData* movementBone = new EMMovementBoneData();
    movementBone->init();
    element->QueryFloatAttribute("sc", &movementBone->scale);
    float delay = 0.0f;
    // A positive delay is stored less one: 1 becomes 0 and 0.25 becomes -0.75. Zero and negative
    // delays are kept, and a missing one leaves the bone's default.
    if (element->QueryFloatAttribute("dl", &delay) == tinyxml2::XML_SUCCESS)
        movementBone->delay = delay > 0.0f ? delay - 1.0f : delay;
    readText(element, "name", movementBone->name);

    std::vector<const Element*> parentFrames;
    if (parentElement) {
        for (const Element* f = parentElement->FirstChildElement("f"); f; f = f->NextSiblingElement("f"))
            parentFrames.push_back(f);
    }

    int total = 0;
    size_t cursor = 0;
    const Element* parentFrame = nullptr;
    int parentStart = 0;
    int parentLength = 0;
    for (const Element* f = element->FirstChildElement("f"); f; f = f->NextSiblingElement("f")) {
        if (parentElement) {
            // Advances until the parent frame covers the child's start. With parent durations 5
            // and 10 and child durations 3, 4 and 8, the children start at 0, 3 and 7: the first
            // two use the parent frame at 0, the third the one at 5. The cursor moves forward
            // only, which works because the child starts do not go back for non-negative
            // durations. Once the parent's frames run out, its last one stays in use.
            while (cursor < parentFrames.size() &&
                   !(parentFrame && parentStart <= total && total < EMFrameMath::add(parentStart, parentLength))) {
                // Steps past the frame being left, so it must come before the new length is read;
                // on the first pass both values are 0.
                parentStart = EMFrameMath::add(parentStart, parentLength);
                parentFrame = parentFrames[cursor];
                parentFrame->QueryIntAttribute("dr", &parentLength);
                ++cursor;
            }
        }
        EMFrameData* frame = decodeFrame(f, parentFrame, toolVersion);
        movementBone->addFrameData(frame);
        frame->release();
        // Set after the release, so this relies on the bone's list keeping the frame alive.
        frame->frameIndex = total;
        // Saturates: two frames of "dr" 2147483647 would run past the int range.
        total = EMFrameMath::add(total, frame->duration);
        movementBone->duration = static_cast<float>(total);
    }

    const int frames = static_cast<int>(movementBone->frames->count());
    // Runs for any tool version, from the end to the start, so the last frame keeps its skew and
    // the others adapt. Skews 2.9, 3.1 and -3.1 become about -3.383, -3.183 and -3.1: the
    // correction of the middle frame is what the first is then measured against.
    for (int i = frames - 1; i > 0; --i) {
        EMFrameData* later = movementBone->getFrameData(i);
        EMFrameData* earlier = movementBone->getFrameData(i - 1);
        widenSkew(later->skewX, earlier->skewX);
        widenSkew(later->skewY, earlier->skewY);
    }
    // Repeats the last frame at the end of the track: durations 5 and 3 put frames at 0 and 5 and
    // the copy at 8.
    if (frames > 0) {
        EMFrameData* closing = new EMFrameData();
        closing->copy(movementBone->getFrameData(frames - 1));
        closing->frameIndex = EMFrameMath::toFrames(movementBone->duration);
        movementBone->addFrameData(closing);
        closing->release();
    }
    return movementBone;
}

// Decodes a movement and pairs each bone with its parent's element in the same movement. The
// armature may be null, in which case frames are read without a parent. The map stores pointers
// into the document, which outlives this call.
EMMovementData* decodeMovement(const Element* element, const EMArmatureData* armature, float toolVersion)
{
    EMMovementData* movement = new EMMovementData();
    readText(element, "name", movement->name);
    element->QueryIntAttribute("dr", &movement->duration);
    element->QueryIntAttribute("to", &movement->transitionFrames);
    element->QueryIntAttribute("drTW", &movement->tweenDuration);
    int loop = 0;
    if (element->QueryIntAttribute("lp", &loop) == tinyxml2::XML_SUCCESS)
        movement->loop = loop != 0;
    readEasing(element, movement->tweenEasing);

    // Each bone's element by name, the first of a name: a parent is found once per bone rather than
    // by a scan of the movement's bones, which a movement of many bones would make quadratic.
    std::unordered_map<std::string, const Element*> byName;
    for (const Element* b = element->FirstChildElement("b"); b; b = b->NextSiblingElement("b"))
        byName.emplace(attributeText(b, "name"), b);
    const Element* child = element->FirstChildElement("b");
    while (child) {
        const std::string name = attributeText(child, "name");
        if (movement->getMovementBoneData(name)) {
            // A repeated bone: reading goes on with the next sibling, whatever its name.
            child = child->NextSiblingElement();
            continue;
        }
        // parentElement stays null in three cases: the armature lacks this bone, the bone names no
        // parent, or the movement has no track for that parent.
        const EMBoneData* bone = armature ? armature->getBoneData(name) : nullptr;
        const Element* parentElement = nullptr;
        if (bone && !bone->parentName.empty()) {
            auto found = byName.find(bone->parentName);
            parentElement = found != byName.end() ? found->second : nullptr;
        }
        EMMovementBoneData* movementBone = decodeMovementBone(child, parentElement, toolVersion);
        movement->addMovementBoneData(movementBone);
        movementBone->release();
        child = child->NextSiblingElement("b");
    }
    return movement;
}

// Takes names, parents, z order and displays from the file. Bones carry no pose here, so those
// fields keep their defaults.
EMArmatureData* decodeArmature(const Element* element)
{
    EMArmatureData* armature = new EMArmatureData();
    armature->init();
    readText(element, "name", armature->name);
    for (const Element* b = element->FirstChildElement("b"); b; b = b->NextSiblingElement("b")) {
        EMBoneData* bone = new EMBoneData();
        bone->init();
        readText(b, "name", bone->name);
        readText(b, "parent", bone->parentName);
        b->QueryIntAttribute("z", &bone->zOrder);
        for (const Element* d = b->FirstChildElement("d"); d; d = d->NextSiblingElement("d")) {
            int isArmature = 0;
            EMDisplayData* display = nullptr;
            // A missing, unreadable or zero "isArmature" yields a sprite.
            if (d->QueryIntAttribute("isArmature", &isArmature) == tinyxml2::XML_SUCCESS && isArmature != 0)
                display = new EMArmatureDisplayData();
            else
                display = new EMSpriteDisplayData();
            readText(d, "name", display->displayName);
            bone->addDisplayData(display);
            display->release();
        }
        armature->addBoneData(bone);
        bone->release();
    }
    return armature;
}

// Pivots arrive in the units of the size and are stored as fractions, with y measured from the
// opposite edge. For a 200 by 100 texture, a pivot of 50, 30 becomes 0.25 and (100 - 30) / 100 =
// 0.7.
EMTextureData* decodeTexture(const Element* element, float toolVersion)
{
    EMTextureData* texture = new EMTextureData();
    texture->init();
    readText(element, "name", texture->name);
    const bool current = toolVersion >= 2.0f;
    float pivotX = 0.0f;
    float pivotY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    const bool hasPivotX =
        element->QueryFloatAttribute(current ? "ember_pX" : "pX", &pivotX) == tinyxml2::XML_SUCCESS;
    const bool hasPivotY =
        element->QueryFloatAttribute(current ? "ember_pY" : "pY", &pivotY) == tinyxml2::XML_SUCCESS;
    element->QueryFloatAttribute("width", &width);
    element->QueryFloatAttribute("height", &height);
    // A missing pivot or size keeps the centre rather than dividing by zero.
    if (hasPivotX && width != 0.0f)
        texture->pivotX = pivotX / width;
    if (hasPivotY && height != 0.0f)
        texture->pivotY = (height - pivotY) / height;

    for (const Element* con = element->FirstChildElement("con"); con; con = con->NextSiblingElement("con")) {
        EMContourData* contour = new EMContourData();
        contour->init();
        // Vertices keep their file order here, unlike in the JSON reader, and y is negated as it
        // is for frames.
        for (const Element* vt = con->FirstChildElement("con_vt"); vt; vt = vt->NextSiblingElement("con_vt")) {
            float x = 0.0f;
            float y = 0.0f;
            vt->QueryFloatAttribute("x", &x);
            vt->QueryFloatAttribute("y", &y);
            contour->addVertex(x, -y);
        }
        texture->addContourData(contour);
        contour->release();
    }
    return texture;
}

// The armature an animation shapes: one this file read under a name already registered waits in
// the record, else the registry's.
const EMArmatureData* findArmature(const std::string& name, const ArmatureLoadRecord* record)
{
    // Searched from the back, so the latest of several deferred armatures with one name is found.
    // The kind test must precede the cast, as data may also be an animation or a texture.
    for (auto it = record->deferred.rbegin(); it != record->deferred.rend(); ++it) {
        if (it->kind == 0 && it->name == name)
            return static_cast<const EMArmatureData*>(it->data);
    }
    // The pointer carries no reference of its own, so the caller has to hold addLock for as long
    // as it uses it.
    return EMArmatureDataManager::sharedArmatureDataManager()->getArmatureData(name);
}

} // namespace

// Can run on the caller's thread or the loader thread. Empty or malformed text is logged and
// registers nothing; a null record returns silently. Each of the three sections is optional.
void EMDataReaderHelper::addDataFromXML(const char* text, size_t length, ArmatureLoadRecord* record)
{
    if (!record)
        return;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (!text || length == 0 || document.Parse(text, length) != tinyxml2::XML_SUCCESS) {
        EMLog("EMDataReaderHelper: armature file %s is not valid XML", record->fileName.c_str());
        return;
    }
    const Element* root = document.RootElement();
    if (!root)
        return;
    // Read first because it decides the attribute names for frames and pivots. Without the
    // attribute, the value already on the record stands.
    root->QueryFloatAttribute("version", &record->toolVersion);
    const float toolVersion = record->toolVersion;

    // Registered or deferred before the animations are read, so that findArmature can see the
    // armatures of this same file.
    if (const Element* armatures = root->FirstChildElement("armatures")) {
        for (const Element* e = armatures->FirstChildElement("armature"); e; e = e->NextSiblingElement("armature")) {
            EMArmatureData* armature = decodeArmature(e);
            registerData(0, armature->name, armature, record);
        }
    }
    if (const Element* animations = root->FirstChildElement("animations")) {
        for (const Element* e = animations->FirstChildElement("animation"); e;
             e = e->NextSiblingElement("animation")) {
            EMAnimationData* animation = new EMAnimationData();
            readText(e, "name", animation->name);
            {
                // The lock keeps the armature registered while its movements read its bones.
                std::lock_guard<std::recursive_mutex> lock(addLock());
                // An animation and its armature are matched by having the same name. Without a
                // match the result is null and the movements are read without parents.
                const EMArmatureData* armature = findArmature(animation->name, record);
                for (const Element* mov = e->FirstChildElement("mov"); mov; mov = mov->NextSiblingElement("mov")) {
                    EMMovementData* movement = decodeMovement(mov, armature, toolVersion);
                    animation->addMovement(movement);
                    movement->release();
                }
            }
            // Placed after the locked block, where the armature pointer is already out of scope.
            registerData(1, animation->name, animation, record);
        }
    }
    // Depends on nothing read above except the tool version, which picks the pivot attribute
    // names.
    if (const Element* atlas = root->FirstChildElement("TextureAtlas")) {
        for (const Element* e = atlas->FirstChildElement("SubTexture"); e; e = e->NextSiblingElement("SubTexture")) {
            EMTextureData* texture = decodeTexture(e, toolVersion);
            registerData(2, texture->name, texture, record);
        }
    }
}

} // namespace extension
NS_EM_END
