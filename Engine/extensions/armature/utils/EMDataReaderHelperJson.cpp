// The reader of the animation editor's JSON exports (".ExportJson", ".json").
#include "EMDataReaderHelper.h"

#include "EMCommon.h"
#include "EMFrameMath.h"
#include "JsonDocumentParser.h"
#include "JsonValueHelper.h"

#include <cmath>
#include <cstring>

// Turns one JSON export into armature, animation and texture definitions and passes each to
// registerData. addDataFromJsonCache parses the text and walks the top-level arrays; below it, the
// decode functions mirror the nesting of the file, and a parent releases its reference to a child
// once the child is added. The record carries state between the steps: the content scale is set
// before any node is decoded, and the data version is set by an armature and read again by the
// animations, so the armature pass has to come first. Sheet names are handled last, either queued
// on the record or loaded at once.
NS_EM_BEGIN
namespace extension {

namespace {

// Half a turn in radians, the largest step between neighbouring skews that widenSkew leaves alone.
constexpr float kPi = 3.14159265358979323846f;

typedef rapidjson::Value Json;

JsonValueHelper& helper()
{
    return *JsonValueHelper::getInstance();
}

// A null result becomes an empty string, because building a std::string from a null pointer is
// undefined.
std::string text(const Json& json, const char* key)
{
    const char* value = helper().getString(json, key, nullptr);
    return value ? std::string(value) : std::string();
}

// A missing channel reads as 255, so an object holding just "a" changes the opacity and leaves the
// tint at full white.
void decodeColor(const Json& color, EMBaseData* node)
{
    node->a = EMBaseData::clampColor(helper().getInt(color, "a", 255));
    node->r = EMBaseData::clampColor(helper().getInt(color, "r", 255));
    node->g = EMBaseData::clampColor(helper().getInt(color, "g", 255));
    node->b = EMBaseData::clampColor(helper().getInt(color, "b", 255));
    node->usesColor = true;
}

// Shared by bones and frames. The record's contentScale and dataVersion must be set before the
// call. The scale applies to position alone: x 10 with a content scale of 2 is stored as 20, while
// skew and scale factors stay as written.
void decodeNode(const Json& json, EMBaseData* node, const ArmatureLoadRecord* record)
{
    JsonValueHelper& h = helper();
    node->x = h.getFloat(json, "x", 0.0f) * record->contentScale;
    node->y = h.getFloat(json, "y", 0.0f) * record->contentScale;
    node->zOrder = h.getInt(json, "z", 0);
    node->skewX = h.getFloat(json, "kX", 0.0f);
    node->skewY = h.getFloat(json, "kY", 0.0f);
    node->scaleX = h.getFloat(json, "cX", 1.0f);
    node->scaleY = h.getFloat(json, "cY", 1.0f);

    if (record->dataVersion >= 1.1f) {
        if (h.hasMember(json, "color"))
            decodeColor(h.getSubValue(json, "color"), node);
    } else if (h.hasIndex(json, 0)) {
        // Older exports only carry colour when the node itself is an array.
        decodeColor(h.getItem(json, 0), node);
    }
}

// Returns a new display holding its creation reference, which the caller must release. The result
// is not null even for an unknown kind, so a bone gets one display per "display_data" element and
// later displays keep their positions.
EMDisplayData* decodeDisplay(const Json& json, const ArmatureLoadRecord* record)
{
    JsonValueHelper& h = helper();
    const int type = h.getInt(json, "displayType", 0);
    EMDisplayData* display = nullptr;
    switch (type) {
    case DISPLAY_SPRITE: {
        EMSpriteDisplayData* sprite = new EMSpriteDisplayData();
        sprite->displayName = text(json, "name");
        // The first skin entry is the one used; without it, skinData stays as constructed.
        const Json& skin = h.getSubValueAt(json, "skin_data", 0);
        if (h.hasValue(skin)) {
            EMBaseData& data = sprite->skinData;
            data.x = h.getFloat(skin, "x", 0.0f) * record->contentScale;
            data.y = h.getFloat(skin, "y", 0.0f) * record->contentScale;
            data.scaleX = h.getFloat(skin, "cX", 1.0f);
            data.scaleY = h.getFloat(skin, "cY", 1.0f);
            data.skewX = h.getFloat(skin, "kX", 1.0f);
            data.skewY = h.getFloat(skin, "kY", 1.0f);
        }
        display = sprite;
        break;
    }
    case DISPLAY_ARMATURE:
        display = new EMArmatureDisplayData();
        display->displayName = text(json, "name");
        break;
    case DISPLAY_PARTICLE:
        display = new EMParticleDisplayData();
        // The directory is joined without a separator, so it has to end with its own: "hero/" and
        // "fire.plist" give "hero/fire.plist".
        if (const char* plist = h.getString(json, "plist", nullptr))
            display->displayName = record->directory + plist;
        break;
    default:
        display = new EMSpriteDisplayData();
        break;
    }
    // An unknown kind survives in the record as written.
    display->displayType = static_cast<DisplayType>(type);
    return display;
}

// Decodes the bone's own pose first, then its displays in file order. The caller owns the returned
// reference.
EMBoneData* decodeBone(const Json& json, const ArmatureLoadRecord* record)
{
    EMBoneData* bone = new EMBoneData();
    bone->init();
    decodeNode(json, bone, record);
    bone->name = text(json, "name");
    bone->parentName = text(json, "parent");
    const int count = helper().getArrayCount(json, "display_data", 0);
    for (int i = 0; i < count; ++i) {
        EMDisplayData* display = decodeDisplay(helper().getSubValueAt(json, "display_data", i), record);
        bone->addDisplayData(display);
        // Gives up the creation reference after the add, so from here the display lives through
        // the bone. The other child loops follow the same order.
        display->release();
    }
    return bone;
}

EMArmatureData* decodeArmature(const Json& json, ArmatureLoadRecord* record)
{
    EMArmatureData* armature = new EMArmatureData();
    armature->init();
    armature->name = text(json, "name");
    armature->version = helper().getFloat(json, "version", 0.1f);
    // Must precede the bone loop, since decodeNode chooses the colour layout by this version. The
    // value stays on the record for the animation pass, where the last armature decoded decides. A
    // missing version counts as 0.1, which selects the oldest rules: durations instead of indexes,
    // skew correction and a closing frame.
    record->dataVersion = armature->version;
    const int count = helper().getArrayCount(json, "bone_data", 0);
    for (int i = 0; i < count; ++i) {
        EMBoneData* bone = decodeBone(helper().getSubValueAt(json, "bone_data", i), record);
        armature->addBoneData(bone);
        bone->release();
    }
    return armature;
}

// Reads one key frame on top of the shared node fields. For data below version 0.3 the frame index
// is not set here; decodeMovementBone fills it in from the durations.
EMFrameData* decodeFrame(const Json& json, const ArmatureLoadRecord* record)
{
    JsonValueHelper& h = helper();
    EMFrameData* frame = new EMFrameData();
    decodeNode(json, frame, record);
    frame->tweenEasing = h.getInt(json, "twE", 0);
    frame->displayIndex = h.getInt(json, "dI", 0);
    // The factors are stored as raw GL enum numbers. A missing pair falls back to 1 and 771, the
    // same pair blendOf in the XML reader gives for an unlisted mode.
    frame->blend.src = static_cast<GLenum>(h.getInt(json, "bd_src", 1));
    frame->blend.dst = static_cast<GLenum>(h.getInt(json, "bd_dst", 771));
    frame->tweenFrame = h.getBool(json, "tweenFrame", true);
    if (const char* event = h.getString(json, "evt", nullptr))
        frame->eventName = event;
    if (record->dataVersion < 0.3f)
        frame->duration = h.getInt(json, "dr", 1);
    else
        frame->frameIndex = h.getInt(json, "fi", 0);

    // A missing or empty array skips the call, so the frame keeps the easing parameters it was
    // built with.
    const int count = h.getArrayCount(json, "twEP", 0);
    if (count > 0) {
        std::vector<float> params(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            params[static_cast<size_t>(i)] = h.getFloatAt(json, "twEP", i, 0.0f);
        frame->setEasingParams(params.data(), count);
    }
    return frame;
}

// Moves the earlier skew by one full turn when the step to the later one exceeds half a turn, so
// that tweening takes the short way round. With later 3.0 and earlier -3.0 the difference is 6.0,
// so earlier becomes about 3.283 and the step shrinks to about -0.283.
void widenSkew(float later, float& earlier)
{
    const float difference = later - earlier;
    if (difference < -kPi)
        earlier -= 2 * kPi;
    else if (difference > kPi)
        earlier += 2 * kPi;
}

// Builds one bone's track, with its rules chosen by the record's data version: below 0.3 the
// indexes, the bone's duration and a closing frame are derived here, and below 1.0 the skews are
// corrected. From 1.0 on, the frames are kept as decoded.
EMMovementBoneData* decodeMovementBone(const Json& json, const ArmatureLoadRecord* record)
{
    JsonValueHelper& h = helper();
    EMMovementBoneData* movementBone = new EMMovementBoneData();
    movementBone->init();
    movementBone->delay = h.getFloat(json, "dl", 0.0f);
    movementBone->name = text(json, "name");

    const float version = record->dataVersion;
    const int count = h.getArrayCount(json, "frame_data", 0);
    for (int i = 0; i < count; ++i) {
        EMFrameData* frame = decodeFrame(h.getSubValueAt(json, "frame_data", i), record);
        if (version < 0.3f) {
            // Old exports give durations only: the indexes are the running sums.
            frame->frameIndex = EMFrameMath::toFrames(movementBone->duration);
            // Added after the index is taken: starting from zero, durations 5 and 10 give indexes
            // 0 and 5 and leave 15 for the closing frame.
            movementBone->duration += static_cast<float>(frame->duration);
        }
        movementBone->addFrameData(frame);
        frame->release();
    }

    const int frames = static_cast<int>(movementBone->frames->count());
    if (version < 1.0f) {
        // Walking backwards lets a correction carry towards the first frame.
        for (int i = frames - 1; i > 0; --i) {
            EMFrameData* later = movementBone->getFrameData(i);
            EMFrameData* earlier = movementBone->getFrameData(i - 1);
            widenSkew(later->skewX, earlier->skewX);
            widenSkew(later->skewY, earlier->skewY);
        }
    }
    // Repeats the last frame at the total duration, giving its span an end: with durations 5 and
    // 10 the frame at 5 is copied to 15. The index is set after the copy so that the copy cannot
    // overwrite it. A track without frames has nothing to repeat and gets none.
    if (version < 0.3f && frames > 0) {
        EMFrameData* closing = new EMFrameData();
        closing->copy(movementBone->getFrameData(frames - 1));
        closing->frameIndex = EMFrameMath::toFrames(movementBone->duration);
        movementBone->addFrameData(closing);
        closing->release();
    }
    return movementBone;
}

// A movement loops unless "lp" says otherwise. Its bones depend on the data version already on the
// record.
EMMovementData* decodeMovement(const Json& json, const ArmatureLoadRecord* record)
{
    JsonValueHelper& h = helper();
    EMMovementData* movement = new EMMovementData();
    movement->loop = h.getBool(json, "lp", true);
    movement->tweenDuration = h.getInt(json, "drTW", 0);
    movement->transitionFrames = h.getInt(json, "to", 0);
    movement->duration = h.getInt(json, "dr", 0);
    movement->scale = h.hasMember(json, "dr") ? h.getFloat(json, "sc", 1.0f) : 1.0f;
    movement->tweenEasing = h.getInt(json, "twE", 0);
    movement->name = text(json, "name");
    const int count = h.getArrayCount(json, "mov_bone_data", 0);
    for (int i = 0; i < count; ++i) {
        EMMovementBoneData* bone = decodeMovementBone(h.getSubValueAt(json, "mov_bone_data", i), record);
        movement->addMovementBoneData(bone);
        bone->release();
    }
    return movement;
}

// Needs no armature lookup, unlike the XML reader: nothing here converts a frame by its parent
// bone.
EMAnimationData* decodeAnimation(const Json& json, const ArmatureLoadRecord* record)
{
    EMAnimationData* animation = new EMAnimationData();
    animation->name = text(json, "name");
    const int count = helper().getArrayCount(json, "mov_data", 0);
    for (int i = 0; i < count; ++i) {
        EMMovementData* movement = decodeMovement(helper().getSubValueAt(json, "mov_data", i), record);
        animation->addMovement(movement);
        movement->release();
    }
    return animation;
}

// Vertices are taken as written, without the content scale. The index must be signed: for an empty
// list it starts at -1 and the loop does not run.
EMContourData* decodeContour(const Json& json)
{
    EMContourData* contour = new EMContourData();
    contour->init();
    const int count = helper().getArrayCount(json, "vertex", 0);
    // Stored from the last vertex to the first, as the runtime expects them.
    for (int i = count - 1; i >= 0; --i) {
        const Json& vertex = helper().getSubValueAt(json, "vertex", i);
        contour->addVertex(helper().getFloat(vertex, "x", 0.0f), helper().getFloat(vertex, "y", 0.0f));
    }
    return contour;
}

// Sizes and pivots are stored as written, without the content scale. A missing pivot becomes 0
// here, whereas the XML reader leaves the texture's own default in place.
EMTextureData* decodeTexture(const Json& json)
{
    JsonValueHelper& h = helper();
    EMTextureData* texture = new EMTextureData();
    texture->init();
    texture->name = text(json, "name");
    texture->width = h.getFloat(json, "width", 0.0f);
    texture->height = h.getFloat(json, "height", 0.0f);
    texture->pivotX = h.getFloat(json, "pX", 0.0f);
    texture->pivotY = h.getFloat(json, "pY", 0.0f);
    const int count = h.getArrayCount(json, "contour_data", 0);
    for (int i = 0; i < count; ++i) {
        EMContourData* contour = decodeContour(h.getSubValueAt(json, "contour_data", i));
        texture->addContourData(contour);
        contour->release();
    }
    return texture;
}

} // namespace

// Can run on the caller's thread or the loader thread. Text that fails to parse is logged and
// nothing from it is registered; a null record returns silently.
void EMDataReaderHelper::addDataFromJsonCache(const char* text, size_t length, ArmatureLoadRecord* record)
{
    if (!record)
        return;
    // Exports written with a UTF-8 byte-order mark read as without.
    if (text && length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
        text += 3;
        length -= 3;
    }
    rapidjson::Document document;
    std::string error;
    if (!JsonDocumentParser::parse(&document, text, length, &error)) {
        EMLog("EMDataReaderHelper: armature file %s is not valid JSON: %s", record->fileName.c_str(), error.c_str());
        return;
    }
    JsonValueHelper& h = helper();
    EMArmatureDataManager* manager = EMArmatureDataManager::sharedArmatureDataManager();
    // Read before the armatures because decodeNode multiplies positions by it; a missing value
    // means 1, no scaling.
    record->contentScale = h.getFloat(document, "content_scale", 1.0f);

    const int armatures = h.getArrayCount(document, "armature_data", 0);
    for (int i = 0; i < armatures; ++i) {
        EMArmatureData* armature = decodeArmature(h.getSubValueAt(document, "armature_data", i), record);
        // registerData takes over the creation reference, hence no release here, and the object
        // must not be used afterwards. The same holds for animations and textures below.
        registerData(0, armature->name, armature, record);
    }
    const int animations = h.getArrayCount(document, "animation_data", 0);
    for (int i = 0; i < animations; ++i) {
        EMAnimationData* animation = decodeAnimation(h.getSubValueAt(document, "animation_data", i), record);
        registerData(1, animation->name, animation, record);
    }
    const int textures = h.getArrayCount(document, "texture_data", 0);
    for (int i = 0; i < textures; ++i) {
        EMTextureData* texture = decodeTexture(h.getSubValueAt(document, "texture_data", i));
        registerData(2, texture->name, texture, record);
    }

    bool autoLoad = false;
    // A queued load carries the flag in its request, so the manager is asked, under the lock, just
    // for reads that have no request.
    if (record->request) {
        autoLoad = record->request->autoLoadSheets;
    } else {
        std::lock_guard<std::recursive_mutex> lock(addLock());
        autoLoad = manager->getAutoLoadSheets();
    }
    if (!autoLoad)
        return;
    const int sheets = h.getArrayCount(document, "config_file_path", 0);
    for (int i = 0; i < sheets; ++i) {
        const char* path = h.getStringAt(document, "config_file_path", i, nullptr);
        if (!path)
            break;
        // The extension is dropped because both ".plist" and ".png" are appended later:
        // "hero0.plist" becomes "hero0", and "hero.v2.png" becomes "hero.v2".
        std::string name(path);
        // A name without extension is taken whole.
        const size_t dot = name.find_last_of('.');
        if (dot != std::string::npos)
            name.erase(dot);
        // With a request the bare name, without directory, is left on the record for the
        // hand-over; otherwise the sheet is loaded now from the record's directory.
        if (record->request) {
            record->sheetQueue.push_back(name);
        } else {
            manager->addSpriteFrameFromFile(record->directory + name + ".plist", record->directory + name + ".png",
                                            record->fileName);
        }
    }
}

} // namespace extension
NS_EM_END
