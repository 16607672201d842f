/*
 * Simulates a particle emitter on the CPU. An init allocates a fixed array, and the dictionary
 * variant also fills the emitter's settings and finds a texture. update then emits through
 * addParticle and initParticle, ages and moves the live particles, hands each to
 * updateQuadWithParticle and finishes with postStep. Live particles stay packed at the front of
 * m_particles, with m_particleCount as the border between live and free slots. Per-second deltas
 * are fixed at birth, so a later change of a setting such as colour or size affects new particles
 * only.
 */
#include "EMParticleSystem.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "EMBase64.h"
#include "EMCommon.h"
#include "EMDictionary.h"
#include "EMFileUtils.h"
#include "EMImage.h"
#include "EMInflate.h"
#include "EMPointMath.h"
#include "EMResourceManager.h"
#include "EMString.h"
#include "EMTexture2D.h"
#include "EMTextureCache.h"

NS_EM_BEGIN

namespace {

const float kDegreesToRadians = 0.017453292f;

// value + variance * R with R in [-1, 1), one draw per varied quantity.
inline float randomMinus1To1()
{
    // A rand() of 1073741824 scales to 0.5 and so returns 0, the unvaried value.
    return 2.0f * (float(rand()) * (1.0f / 2147483648.0f)) - 1.0f;
}

// A null lookup counts as 0, so a particle file may leave such keys out.
float floatFor(EMDictionary* dict, const char* key)
{
    EMString* s = dict->valueForKey(key);
    return s ? s->floatValue() : 0.0f;
}

int intFor(EMDictionary* dict, const char* key)
{
    EMString* s = dict->valueForKey(key);
    return s ? s->intValue() : 0;
}

} // namespace

EMParticleSystem::~EMParticleSystem()
{
    EM_SAFE_FREE(m_particles);
    EM_SAFE_RELEASE(m_texture);
}

bool EMParticleSystem::init()
{
    return initWithTotalParticles(150);
}

// Allocates the particle array and sets the defaults. The limit of 16384 particles times four
// vertices gives 65536 vertices, exactly the indices 0 to 65535.
bool EMParticleSystem::initWithTotalParticles(unsigned int numberOfParticles)
{
    // Counts beyond the 16-bit index range would wrap the renderer's indices and byte sizes.
    if (numberOfParticles > kEMParticleMaxTotal) {
        EMLog("EMParticleSystem: particle count %u out of range (at most %u)", numberOfParticles,
              kEMParticleMaxTotal);
        return false;
    }
    m_totalParticles = numberOfParticles;
    EM_SAFE_FREE(m_particles);
    // At least one element is requested, because calloc may return null for a size of zero and
    // that would read as a lack of memory.
    m_particles = static_cast<emParticle*>(calloc(numberOfParticles ? numberOfParticles : 1, sizeof(emParticle)));
    if (!m_particles) {
        EMLog("EMParticleSystem: not enough memory for %u particles", numberOfParticles);
        return false;
    }
    m_allocatedParticles = numberOfParticles;
    m_isActive = true;
    m_blendFunc = { GL_ONE, GL_ONE_MINUS_SRC_ALPHA };
    m_positionType = kEMPositionTypeFree;
    m_emitterMode = kEMParticleModeGravity;
    m_autoRemoveOnFinish = false;
    scheduleUpdateWithPriority(1);
    return true;
}

// Configures the emitter from a property list. It returns false for a bad count, an unknown
// emitterType or embedded image data that cannot be decoded; having no texture at all is still a
// success.
bool EMParticleSystem::initWithDictionary(EMDictionary* dict, const char* directory)
{
    if (!dict) {
        return false;
    }
    const int maxParticles = intFor(dict, "maxParticles");
    // Has to run before the fields are read, since it resets the blend function and emitter mode
    // that the file sets below. The sign is tested before the cast, which would turn -1 into
    // 4294967295.
    if (maxParticles < 0 || !initWithTotalParticles(unsigned(maxParticles))) {
        if (maxParticles < 0) {
            EMLog("EMParticleSystem: particle count %d out of range", maxParticles);
        }
        return false;
    }
    m_angle = floatFor(dict, "angle");
    m_angleVar = floatFor(dict, "angleVariance");
    m_duration = floatFor(dict, "duration");
    // The file stores raw GL enum numbers, for example 770 for GL_SRC_ALPHA and 771 for
    // GL_ONE_MINUS_SRC_ALPHA.
    m_blendFunc.src = GLenum(intFor(dict, "blendFuncSource"));
    m_blendFunc.dst = GLenum(intFor(dict, "blendFuncDestination"));
    m_startColor = { floatFor(dict, "startColorRed"), floatFor(dict, "startColorGreen"),
                     floatFor(dict, "startColorBlue"), floatFor(dict, "startColorAlpha") };
    m_startColorVar = { floatFor(dict, "startColorVarianceRed"), floatFor(dict, "startColorVarianceGreen"),
                        floatFor(dict, "startColorVarianceBlue"), floatFor(dict, "startColorVarianceAlpha") };
    m_endColor = { floatFor(dict, "finishColorRed"), floatFor(dict, "finishColorGreen"),
                   floatFor(dict, "finishColorBlue"), floatFor(dict, "finishColorAlpha") };
    m_endColorVar = { floatFor(dict, "finishColorVarianceRed"), floatFor(dict, "finishColorVarianceGreen"),
                      floatFor(dict, "finishColorVarianceBlue"), floatFor(dict, "finishColorVarianceAlpha") };
    m_startSize = floatFor(dict, "startParticleSize");
    m_startSizeVar = floatFor(dict, "startParticleSizeVariance");
    m_endSize = floatFor(dict, "finishParticleSize");
    m_endSizeVar = floatFor(dict, "finishParticleSizeVariance");
    // Moves the node itself; m_sourcePosition, the offset within the node, is not read from the
    // file.
    setPosition(EMCoord(floatFor(dict, "sourcePositionx"), floatFor(dict, "sourcePositiony")));
    m_posVar = EMCoord(floatFor(dict, "sourcePositionVariancex"), floatFor(dict, "sourcePositionVariancey"));
    m_startSpin = floatFor(dict, "rotationStart");
    m_startSpinVar = floatFor(dict, "rotationStartVariance");
    m_endSpin = floatFor(dict, "rotationEnd");
    m_endSpinVar = floatFor(dict, "rotationEndVariance");
    m_emitterMode = intFor(dict, "emitterType");
    if (m_emitterMode == kEMParticleModeRadius) {
        // Particles start at maxRadius and travel towards minRadius, whose variance is fixed at 0.
        m_startRadius = floatFor(dict, "maxRadius");
        m_startRadiusVar = floatFor(dict, "maxRadiusVariance");
        m_endRadius = floatFor(dict, "minRadius");
        m_endRadiusVar = 0.0f;
        m_rotatePerSecond = floatFor(dict, "rotatePerSecond");
        m_rotatePerSecondVar = floatFor(dict, "rotatePerSecondVariance");
    } else if (m_emitterMode == kEMParticleModeGravity) {
        m_gravity = EMCoord(floatFor(dict, "gravityx"), floatFor(dict, "gravityy"));
        m_speed = floatFor(dict, "speed");
        m_speedVar = floatFor(dict, "speedVariance");
        m_radialAccel = floatFor(dict, "radialAcceleration");
        m_radialAccelVar = floatFor(dict, "radialAccelVariance");
        m_tangentialAccel = floatFor(dict, "tangentialAcceleration");
        m_tangentialAccelVar = floatFor(dict, "tangentialAccelVariance");
        EMString* dir = dict->valueForKey("rotationIsDir");
        m_rotationIsDir = dir && dir->boolValue();
    } else {
        EMLog("EMParticleSystem: invalid emitterType %d", m_emitterMode);
        return false;
    }
    m_life = floatFor(dict, "particleLifespan");
    m_lifeVar = floatFor(dict, "particleLifespanVariance");
    // Emits just enough to keep the emitter full: 100 particles living 2 seconds each give 50 a
    // second.
    m_emissionRate = float(m_totalParticles) / m_life;

    m_opacityModifyRGB = false;
    // The texture is always looked for in the particle file's own directory, under its base name.
    const std::string dirText = directory ? directory : "";
    EMString* fileNameText = dict->valueForKey("textureFileName");
    std::string textureName = fileNameText ? fileNameText->getCString() : "";
    // With the directory "fx/", both "star.png" and "art/star.png" become "fx/star.png", while
    // "fx/star.png" stays as it is.
    const size_t slash = textureName.rfind('/');
    if (slash == std::string::npos) {
        textureName = dirText + textureName;
    } else if (textureName.substr(0, slash + 1) != dirText) {
        textureName = dirText + textureName.substr(slash + 1);
    }
    if (!textureName.empty()) {
        EMFileUtils* files = EMFileUtils::sharedFileUtils();
        // A failed lookup is not yet an error, as the embedded image is tried next. The notify
        // flag is therefore off for this one call and then put back to its former value.
        const bool notify = files->isPopupNotify();
        files->setPopupNotify(false);
        EMTexture2D* texture = EMResourceManager::sharedResourceManager()->getTexture(textureName.c_str());
        files->setPopupNotify(notify);
        if (texture) {
            setTexture(texture);
            return true;
        }
    }
    EMString* imageText = dict->valueForKey("textureImageData");
    if (!imageText || imageText->length() == 0) {
        return true;
    }
    unsigned char* decoded = nullptr;
    // The embedded image is unpacked in three stages: base64 text to compressed bytes, those to an
    // image file's bytes, and these to an EMImage.
    const int decodedLength =
        base64Decode(reinterpret_cast<const unsigned char*>(imageText->getCString()), imageText->length(), &decoded);
    if (decodedLength <= 0 || !decoded) {
        EMLog("EMParticleSystem: textureImageData is not base64");
        EM_SAFE_DELETE_ARRAY(decoded);
        return false;
    }
    unsigned char* inflated = nullptr;
    const unsigned int inflatedLength = emInflateMemory(decoded, unsigned(decodedLength), &inflated);
    // The two buffers are released differently, the base64 result with delete[] and the inflated
    // one with free; do not swap the macros.
    EM_SAFE_DELETE_ARRAY(decoded);
    // The upper bound keeps the cast to int32_t below from going negative.
    if (inflatedLength == 0 || !inflated || inflatedLength > 0x7fffffffu) {
        EMLog("EMParticleSystem: textureImageData does not inflate");
        EM_SAFE_FREE(inflated);
        return false;
    }
    EMImage* image = new EMImage();
    const bool decodedImage = image->initWithImageData(inflated, int32_t(inflatedLength), kEMImageFormatUnknown, 0, 0, 8);
    // Freed before the result is tested, so that success and failure share the one call.
    EM_SAFE_FREE(inflated);
    if (!decodedImage) {
        EMLog("EMParticleSystem: textureImageData is not an image");
        image->release();
        return false;
    }
    setTexture(EMTextureCache::sharedTextureCache()->addImageForKey(image, textureName.c_str()));
    image->release();
    return true;
}

// Changes the emission limit without reallocating, so it cannot exceed the allocated count. After
// lowering it, surplus live particles play out their lives while update emits no new ones.
void EMParticleSystem::setTotalParticles(unsigned int total)
{
    if (total > m_allocatedParticles) {
        EMLog("EMParticleSystem: particle count %u exceeds the %u allocated", total, m_allocatedParticles);
        return;
    }
    m_totalParticles = total;
}

// Uses the first free slot, at index m_particleCount, and returns false when the emitter is full.
// The count grows only after the slot is filled.
bool EMParticleSystem::addParticle()
{
    if (isFull()) {
        return false;
    }
    initParticle(&m_particles[m_particleCount]);
    ++m_particleCount;
    return true;
}

// Gives a slot its start values and rates of change. Slots are reused without being cleared, so
// any field that update reads in the current mode must be written here.
void EMParticleSystem::initParticle(emParticle* p)
{
    // A life of 0 makes the divisions below infinite or NaN. With a dt of 0 or more, update
    // retires such a particle before it reads those values.
    p->timeToLive = std::max(0.0f, m_life + m_lifeVar * randomMinus1To1());
    p->pos.x = m_sourcePosition.x + m_posVar.x * randomMinus1To1();
    p->pos.y = m_sourcePosition.y + m_posVar.y * randomMinus1To1();

    emRgbaF start, end;
    start.r = clampf(m_startColor.r + m_startColorVar.r * randomMinus1To1(), 0, 1);
    start.g = clampf(m_startColor.g + m_startColorVar.g * randomMinus1To1(), 0, 1);
    start.b = clampf(m_startColor.b + m_startColorVar.b * randomMinus1To1(), 0, 1);
    start.a = clampf(m_startColor.a + m_startColorVar.a * randomMinus1To1(), 0, 1);
    end.r = clampf(m_endColor.r + m_endColorVar.r * randomMinus1To1(), 0, 1);
    end.g = clampf(m_endColor.g + m_endColorVar.g * randomMinus1To1(), 0, 1);
    end.b = clampf(m_endColor.b + m_endColorVar.b * randomMinus1To1(), 0, 1);
    end.a = clampf(m_endColor.a + m_endColorVar.a * randomMinus1To1(), 0, 1);
    p->color = start;
    // Change per second: red going from 0.2 to 0.8 over 2 seconds gives 0.3.
    p->deltaColor.r = (end.r - start.r) / p->timeToLive;
    p->deltaColor.g = (end.g - start.g) / p->timeToLive;
    p->deltaColor.b = (end.b - start.b) / p->timeToLive;
    p->deltaColor.a = (end.a - start.a) / p->timeToLive;

    p->size = std::max(0.0f, m_startSize + m_startSizeVar * randomMinus1To1());
    if (m_endSize == kEMParticleStartSizeEqualToEndSize) {
        p->deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, m_endSize + m_endSizeVar * randomMinus1To1());
        // Growing from 10 to 30 over 2 seconds gives 10 a second.
        p->deltaSize = (endSize - p->size) / p->timeToLive;
    }

    const float startSpin = m_startSpin + m_startSpinVar * randomMinus1To1();
    const float endSpin = m_endSpin + m_endSpinVar * randomMinus1To1();
    p->rotation = startSpin;
    p->deltaRotation = (endSpin - startSpin) / p->timeToLive;

    // Remembers where the emitter was at birth, in world space or in the parent's space. Grouped
    // particles skip this, as update does not read startPos for them.
    if (m_positionType == kEMPositionTypeFree) {
        p->startPos = convertToWorldSpace(EMCoord(0, 0));
    } else if (m_positionType == kEMPositionTypeRelative) {
        p->startPos = m_position;
    }

    const float a = (m_angle + m_angleVar * randomMinus1To1()) * kDegreesToRadians;
    if (m_emitterMode == kEMParticleModeGravity) {
        const float s = m_speed + m_speedVar * randomMinus1To1();
        // An angle of 90 degrees at speed 100 gives a velocity of about (0, 100).
        p->modeA.dir = EMCoord(cosf(a) * s, sinf(a) * s);
        p->modeA.radialAccel = m_radialAccel + m_radialAccelVar * randomMinus1To1();
        p->modeA.tangentialAccel = m_tangentialAccel + m_tangentialAccelVar * randomMinus1To1();
        if (m_rotationIsDir) {
            // Replaces the start spin with the launch direction in negated degrees, so straight up
            // becomes -90. This happens at birth only; deltaRotation still applies afterwards, and
            // the rotation does not follow a path bent by gravity.
            p->rotation = atan2f(p->modeA.dir.y, p->modeA.dir.x) * -57.29578f;
        }
    } else {
        const float startRadius = m_startRadius + m_startRadiusVar * randomMinus1To1();
        const float endRadius = m_endRadius + m_endRadiusVar * randomMinus1To1();
        p->modeB.radius = startRadius;
        // The special value is compared with the setting itself, before variance; the radius then
        // stays constant.
        p->modeB.deltaRadius =
            m_endRadius == kEMParticleStartRadiusEqualToEndRadius ? 0 : (endRadius - startRadius) / p->timeToLive;
        p->modeB.angle = a;
        p->modeB.degreesPerSecond = (m_rotatePerSecond + m_rotatePerSecondVar * randomMinus1To1()) * kDegreesToRadians;
    }
}

// Ends emission only. Live particles keep moving in update until their time runs out, and the
// cleared counter means no leftover emission time carries over to a restart.
void EMParticleSystem::stopSystem()
{
    m_isActive = false;
    m_elapsed = m_duration;
    m_emitCounter = 0;
}

void EMParticleSystem::resetSystem()
{
    m_isActive = true;
    m_elapsed = 0;
    for (unsigned int i = 0; i < m_particleCount; ++i) {
        // Marks the particle as expired instead of removing it; the sweep in update then retires
        // it.
        m_particles[i].timeToLive = 0;
    }
}

// Advances the emitter by dt seconds. Emission comes first, so while the node is visible new
// particles already take a step of the same dt.
void EMParticleSystem::update(float dt)
{
    if (m_isActive && m_emissionRate != 0.0f) {
        // Despite its name this is the interval in seconds: 50 particles a second give 0.02. A dt
        // of 0.05 then emits two particles and leaves about 0.01 in the counter for the next
        // frame.
        const float rate = 1.0f / m_emissionRate;
        // A full emitter does not bank time.
        if (m_particleCount < m_totalParticles) {
            m_emitCounter += dt;
        }
        while (m_particleCount < m_totalParticles && m_emitCounter > rate) {
            addParticle();
            m_emitCounter -= rate;
        }
        m_elapsed += dt;
        // A duration of exactly -1 never ends.
        if (m_duration != -1.0f && m_duration < m_elapsed) {
            stopSystem();
        }
    }

    m_particleIdx = 0;
    EMCoord currentPosition(0, 0);
    if (m_positionType == kEMPositionTypeFree) {
        currentPosition = convertToWorldSpace(EMCoord(0, 0));
    } else if (m_positionType == kEMPositionTypeRelative) {
        currentPosition = m_position;
    }

    // While hidden, particles neither age nor move, but the emission above goes on until the
    // emitter is full.
    if (m_visible) {
        while (m_particleIdx < m_particleCount) {
            emParticle* p = &m_particles[m_particleIdx];
            p->timeToLive -= dt;
            if (p->timeToLive > 0) {
                if (m_emitterMode == kEMParticleModeGravity) {
                    EMCoord radial(0, 0);
                    // A particle exactly at the origin has no direction to normalize, so its
                    // radial and tangential pull are zero for this step.
                    if (p->pos.x != 0.0f || p->pos.y != 0.0f) {
                        radial = empNormalize(p->pos);
                    }
                    // The radial direction turned by 90 degrees: (1, 0) becomes (0, 1). It must be
                    // taken before the next line scales radial.
                    EMCoord tangential(-radial.y * p->modeA.tangentialAccel, radial.x * p->modeA.tangentialAccel);
                    radial = EMCoord(radial.x * p->modeA.radialAccel, radial.y * p->modeA.radialAccel);
                    // Velocity changes first and the position then uses the new velocity.
                    p->modeA.dir.x += (radial.x + tangential.x + m_gravity.x) * dt;
                    p->modeA.dir.y += (radial.y + tangential.y + m_gravity.y) * dt;
                    p->pos.x += p->modeA.dir.x * dt;
                    p->pos.y += p->modeA.dir.y * dt;
                } else {
                    p->modeB.angle += p->modeB.degreesPerSecond * dt;
                    p->modeB.radius += p->modeB.deltaRadius * dt;
                    // The position is rebuilt from angle and radius, so the one set at birth has
                    // no effect in this mode. Angle 0 with radius 10 lies at (-10, 0).
                    p->pos.x = -cosf(p->modeB.angle) * p->modeB.radius;
                    p->pos.y = -sinf(p->modeB.angle) * p->modeB.radius;
                }
                p->color.r += p->deltaColor.r * dt;
                p->color.g += p->deltaColor.g * dt;
                p->color.b += p->deltaColor.b * dt;
                p->color.a += p->deltaColor.a * dt;
                p->size = std::max(0.0f, p->size + p->deltaSize * dt);
                p->rotation += p->deltaRotation * dt;

                EMCoord newPos = p->pos;
                if (m_positionType == kEMPositionTypeFree || m_positionType == kEMPositionTypeRelative) {
                    // Takes out the emitter's movement since birth. With startPos.x 100, the
                    // emitter now at 130 and pos.x 5, the result is -25, which is still 105 in the
                    // emitter's outer space.
                    newPos.x = p->pos.x - (currentPosition.x - p->startPos.x);
                    newPos.y = p->pos.y - (currentPosition.y - p->startPos.y);
                }
                // m_particleIdx advances only after this call, so an override can read it as this
                // particle's index.
                updateQuadWithParticle(p, newPos);
                ++m_particleIdx;
            } else {
                // Constant-time death: the last live particle takes this slot and is updated next.
                if (m_particleIdx != m_particleCount - 1) {
                    // With A, B, C, D alive and B expired, D is copied to index 1 and the count
                    // drops to 3. The index stays at 1, so D still gets its step this frame.
                    m_particles[m_particleIdx] = m_particles[m_particleCount - 1];
                }
                --m_particleCount;
                if (m_particleCount == 0 && m_autoRemoveOnFinish) {
                    unscheduleUpdate();
                    if (m_parent) {
                        m_parent->removeChild(this, true);
                    }
                    // Removal may drop the last reference to this node, so no member may be
                    // touched afterwards; postStep is skipped as well.
                    return;
                }
            }
        }
    }
    postStep();
}

void EMParticleSystem::setTexture(EMTexture2D* texture)
{
    if (m_texture == texture) {
        return;
    }
    // The emitter holds its own reference to the texture, which the destructor gives back.
    EM_SAFE_RETAIN(texture);
    EM_SAFE_RELEASE(m_texture);
    m_texture = texture;
    updateBlendFunc();
}

void EMParticleSystem::setBlendFunc(const emBlendPair& blendFunc)
{
    if (m_blendFunc.src != blendFunc.src || m_blendFunc.dst != blendFunc.dst) {
        m_blendFunc = blendFunc;
        updateBlendFunc();
    }
}

// Fits the default premultiplied blend pair to the texture. If the texture's colours are not
// premultiplied, the source factor becomes GL_SRC_ALPHA, so getBlendFunc can return a pair other
// than the one set. Other pairs are left alone, and without a texture the decision waits for
// setTexture.
void EMParticleSystem::updateBlendFunc()
{
    if (!m_texture) {
        return;
    }
    m_opacityModifyRGB = false;
    if (m_blendFunc.src == GL_ONE && m_blendFunc.dst == GL_ONE_MINUS_SRC_ALPHA) {
        if (m_texture->hasPremultipliedAlpha()) {
            m_opacityModifyRGB = true;
        } else {
            m_blendFunc = { GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA };
        }
    }
}

// Recognizes just this one pair; GL_ONE with GL_ONE also adds but yields false.
bool EMParticleSystem::isBlendAdditive() const
{
    return m_blendFunc.src == GL_SRC_ALPHA && m_blendFunc.dst == GL_ONE;
}

// Switching additive blending off picks the normal pair that suits the texture's alpha; a missing
// texture counts as premultiplied.
void EMParticleSystem::setBlendAdditive(bool additive)
{
    if (additive) {
        m_blendFunc = { GL_SRC_ALPHA, GL_ONE };
    } else if (!m_texture || m_texture->hasPremultipliedAlpha()) {
        m_blendFunc = { GL_ONE, GL_ONE_MINUS_SRC_ALPHA };
    } else {
        m_blendFunc = { GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA };
    }
}

NS_EM_END
