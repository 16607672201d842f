// A node that emits, moves and retires particles configured from a particle property list: gravity or
// radius mode, colour, size and spin changing linearly over each life. Drawing belongs to the quad
// renderer (EMParticleSystemQuad). Main thread only.
#pragma once

#include <string>

#include "EMNode.h"
#include "EMTextureAtlasTypes.h"

NS_EM_BEGIN

class EMDictionary;

// Quads are indexed with 16-bit values, four vertices a particle.
static const unsigned int kEMParticleMaxTotal = 16384;

// Decides what happens to particles already emitted when the emitter moves. Free ones stay where
// they are in the world. Relative ones are corrected only for the node's own position, so they
// still follow a moving parent. Grouped ones get no correction and move along with the node.
typedef enum {
    kEMPositionTypeFree = 0,
    kEMPositionTypeRelative = 1,
    kEMPositionTypeGrouped = 2,
} emPositionType;

// Selects which of the two motion blocks in emParticle is used. initWithDictionary rejects other
// numbers, but setEmitterMode does not check, and initParticle and update treat anything that is
// not gravity as radius.
enum {
    kEMParticleModeGravity = 0,
    kEMParticleModeRadius = 1,
};

// The same text as the system's duration of "forever".
static const float kEMParticleDurationInfinity = -1.0f;
// As the end size, this keeps a particle at its start size for life. It is compared exactly and
// before variance is applied.
static const float kEMParticleStartSizeEqualToEndSize = -1.0f;
static const float kEMParticleStartRadiusEqualToEndRadius = -1.0f;

// One slot of the particle array. Slots come from calloc and are moved by plain assignment, so no
// constructor runs for them and members must be valid when zeroed. The delta fields are changes
// per second.
struct emParticle {
    // Relative to the emitter; update derives the drawn position from it without writing that
    // back.
    EMCoord pos;
    // The emitter's position at birth, used to cancel its later movement.
    EMCoord startPos;
    emRgbaF color;
    emRgbaF deltaColor;
    float size;
    float deltaSize;
    float rotation;
    float deltaRotation;
    // Seconds left; update retires the particle once this is 0 or less.
    float timeToLive;
    // Gravity mode. dir is the velocity in units per second, direction and speed in one. The two
    // accelerations act along the line from the emitter and at a right angle to it.
    struct {
        EMCoord dir;
        float radialAccel;
        float tangentialAccel;
    } modeA;
    // Radius mode. angle is in radians, and degreesPerSecond also holds radians per second, as
    // initParticle converts it; 180 degrees a second is stored as about 3.14.
    struct {
        float angle;
        float degreesPerSecond;
        float radius;
        float deltaRadius;
    } modeB;
};

// Base class that simulates without drawing: a subclass turns particles into vertices by
// overriding updateQuadWithParticle and postStep. An init must succeed before particles are added,
// because the array does not exist until then.
class EMParticleSystem : public EMNode, public EMTextureProtocol
{
public:
    EMParticleSystem() {}
    ~EMParticleSystem() override;

    bool init() override;
    void update(float dt) override;

    // Live particles only; getTotalParticles returns the limit.
    unsigned int getParticleCount() const { return m_particleCount; }
    float getDuration() const { return m_duration; }
    void setDuration(float v) { m_duration = v; }
    const EMCoord& getSourcePosition() const { return m_sourcePosition; }
    // An offset inside the node, added to each new gravity-mode particle's position; setPosition
    // moves the emitter as a whole.
    void setSourcePosition(const EMCoord& v) { m_sourcePosition = v; }
    const EMCoord& getPosVar() const { return m_posVar; }
    void setPosVar(const EMCoord& v) { m_posVar = v; }
    float getLife() const { return m_life; }
    // Leaves the emission rate alone, although initWithDictionary derives that rate from the life;
    // adjust setEmissionRate too if the emitter should stay evenly full.
    void setLife(float v) { m_life = v; }
    float getLifeVar() const { return m_lifeVar; }
    void setLifeVar(float v) { m_lifeVar = v; }
    float getAngle() const { return m_angle; }
    void setAngle(float v) { m_angle = v; }
    float getAngleVar() const { return m_angleVar; }
    void setAngleVar(float v) { m_angleVar = v; }
    const EMCoord& getGravity() const { return m_gravity; }
    void setGravity(const EMCoord& v) { m_gravity = v; }
    float getSpeed() const { return m_speed; }
    void setSpeed(float v) { m_speed = v; }
    float getSpeedVar() const { return m_speedVar; }
    void setSpeedVar(float v) { m_speedVar = v; }
    float getTangentialAccel() const { return m_tangentialAccel; }
    void setTangentialAccel(float v) { m_tangentialAccel = v; }
    float getTangentialAccelVar() const { return m_tangentialAccelVar; }
    void setTangentialAccelVar(float v) { m_tangentialAccelVar = v; }
    float getRadialAccel() const { return m_radialAccel; }
    void setRadialAccel(float v) { m_radialAccel = v; }
    float getRadialAccelVar() const { return m_radialAccelVar; }
    void setRadialAccelVar(float v) { m_radialAccelVar = v; }
    bool getRotationIsDir() const { return m_rotationIsDir; }
    void setRotationIsDir(bool v) { m_rotationIsDir = v; }
    float getStartRadius() const { return m_startRadius; }
    void setStartRadius(float v) { m_startRadius = v; }
    float getStartRadiusVar() const { return m_startRadiusVar; }
    void setStartRadiusVar(float v) { m_startRadiusVar = v; }
    float getEndRadius() const { return m_endRadius; }
    void setEndRadius(float v) { m_endRadius = v; }
    float getEndRadiusVar() const { return m_endRadiusVar; }
    void setEndRadiusVar(float v) { m_endRadiusVar = v; }
    float getRotatePerSecond() const { return m_rotatePerSecond; }
    void setRotatePerSecond(float v) { m_rotatePerSecond = v; }
    float getRotatePerSecondVar() const { return m_rotatePerSecondVar; }
    void setRotatePerSecondVar(float v) { m_rotatePerSecondVar = v; }
    bool isActive() const { return m_isActive; }
    bool isBlendAdditive() const;
    void setBlendAdditive(bool additive);
    float getStartSize() const { return m_startSize; }
    void setStartSize(float v) { m_startSize = v; }
    float getStartSizeVar() const { return m_startSizeVar; }
    void setStartSizeVar(float v) { m_startSizeVar = v; }
    float getEndSize() const { return m_endSize; }
    void setEndSize(float v) { m_endSize = v; }
    float getEndSizeVar() const { return m_endSizeVar; }
    void setEndSizeVar(float v) { m_endSizeVar = v; }
    const emRgbaF& getStartColor() const { return m_startColor; }
    void setStartColor(const emRgbaF& v) { m_startColor = v; }
    const emRgbaF& getStartColorVar() const { return m_startColorVar; }
    void setStartColorVar(const emRgbaF& v) { m_startColorVar = v; }
    const emRgbaF& getEndColor() const { return m_endColor; }
    void setEndColor(const emRgbaF& v) { m_endColor = v; }
    const emRgbaF& getEndColorVar() const { return m_endColorVar; }
    void setEndColorVar(const emRgbaF& v) { m_endColorVar = v; }
    float getStartSpin() const { return m_startSpin; }
    void setStartSpin(float v) { m_startSpin = v; }
    float getStartSpinVar() const { return m_startSpinVar; }
    void setStartSpinVar(float v) { m_startSpinVar = v; }
    float getEndSpin() const { return m_endSpin; }
    void setEndSpin(float v) { m_endSpin = v; }
    float getEndSpinVar() const { return m_endSpinVar; }
    void setEndSpinVar(float v) { m_endSpinVar = v; }
    float getEmissionRate() const { return m_emissionRate; }
    // Particles a second; 0 turns off emission and also stops the elapsed time, so the duration is
    // not counted down.
    void setEmissionRate(float v) { m_emissionRate = v; }
    unsigned int getTotalParticles() const { return m_totalParticles; }
    virtual void setTotalParticles(unsigned int total);
    EMTexture2D* getTexture() override { return m_texture; }
    void setTexture(EMTexture2D* texture) override;
    const emBlendPair& getBlendFunc() override { return m_blendFunc; }
    void setBlendFunc(const emBlendPair& blendFunc) override;
    bool isOpacityModifyRGB() const { return m_opacityModifyRGB; }
    // Lasts only until the next updateBlendFunc with a texture set, which decides the flag anew.
    void setOpacityModifyRGB(bool v) { m_opacityModifyRGB = v; }
    emPositionType getPositionType() const { return m_positionType; }
    // Best set before emitting: startPos is captured at birth in the space of the type then in
    // force, and update would measure it against the new one.
    void setPositionType(emPositionType v) { m_positionType = v; }
    bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }
    void setAutoRemoveOnFinish(bool v) { m_autoRemoveOnFinish = v; }
    int getEmitterMode() const { return m_emitterMode; }
    // Best set before emitting, since initParticle fills only the motion block of the current
    // mode.
    void setEmitterMode(int v) { m_emitterMode = v; }

    // At most kEMParticleMaxTotal; a negative count from a file arrives here as a huge one and fails.
    virtual bool initWithTotalParticles(unsigned int numberOfParticles);
    // Called by update once for each particle that survives the step, with the position to draw it
    // at.
    virtual void updateQuadWithParticle(emParticle* particle, const EMCoord& newPosition) {}
    // Called at the end of update, even while hidden, but not when the emitter has just removed
    // itself.
    virtual void postStep() {}
    // Refreshes the quads of a visible emitter without ageing or moving its live particles.
    virtual void updateWithNoTime() { update(0.0f); }
    virtual void updateBlendFunc();

    // directory: the particle file's directory with its trailing "/", or empty.
    bool initWithDictionary(EMDictionary* dictionary, const char* directory);
    // False when the emitter is full.
    bool addParticle();
    void initParticle(emParticle* particle);
    void stopSystem();
    // Restarts emission from time 0; the old particles disappear at the next visible update.
    void resetSystem();
    bool isFull() const { return m_particleCount == m_totalParticles; }
    float getElapsed() const { return m_elapsed; }
    const std::string& getPlistFile() const { return m_plistFile; }

protected:
    std::string m_plistFile;
    // Seconds of active emission, compared with m_duration; stopSystem sets it equal to the
    // duration.
    float m_elapsed = 0.0f;
    EMCoord m_gravity;
    float m_speed = 0.0f;
    float m_speedVar = 0.0f;
    float m_tangentialAccel = 0.0f;
    float m_tangentialAccelVar = 0.0f;
    float m_radialAccel = 0.0f;
    float m_radialAccelVar = 0.0f;
    bool m_rotationIsDir = false;
    float m_startRadius = 0.0f;
    float m_startRadiusVar = 0.0f;
    float m_endRadius = 0.0f;
    float m_endRadiusVar = 0.0f;
    float m_rotatePerSecond = 0.0f;
    float m_rotatePerSecondVar = 0.0f;
    // Owned by this class and released with free; m_allocatedParticles slots long.
    emParticle* m_particles = nullptr;
    // Seconds saved up for emission; each emitted particle uses up one interval.
    float m_emitCounter = 0.0f;
    // The loop position of update, a member so that overrides can see it.
    unsigned int m_particleIdx = 0;
    unsigned int m_allocatedParticles = 0;
    bool m_isActive = true;
    // Slots 0 to m_particleCount - 1 are live, in no lasting order, as retiring a particle moves
    // the last one forward.
    unsigned int m_particleCount = 0;
    // Seconds of emission, or -1 for no end.
    float m_duration = 0.0f;
    EMCoord m_sourcePosition;
    EMCoord m_posVar;
    float m_life = 0.0f;
    float m_lifeVar = 0.0f;
    float m_angle = 0.0f;
    float m_angleVar = 0.0f;
    float m_startSize = 0.0f;
    float m_startSizeVar = 0.0f;
    float m_endSize = 0.0f;
    float m_endSizeVar = 0.0f;
    emRgbaF m_startColor = { 0, 0, 0, 0 };
    emRgbaF m_startColorVar = { 0, 0, 0, 0 };
    emRgbaF m_endColor = { 0, 0, 0, 0 };
    emRgbaF m_endColorVar = { 0, 0, 0, 0 };
    float m_startSpin = 0.0f;
    float m_startSpinVar = 0.0f;
    float m_endSpin = 0.0f;
    float m_endSpinVar = 0.0f;
    float m_emissionRate = 0.0f;
    // The emission limit, which setTotalParticles keeps within m_allocatedParticles.
    unsigned int m_totalParticles = 0;
    EMTexture2D* m_texture = nullptr;
    // updateBlendFunc may replace this pair to suit the texture.
    emBlendPair m_blendFunc = { GL_ONE, GL_ONE_MINUS_SRC_ALPHA };
    bool m_opacityModifyRGB = false;
    emPositionType m_positionType = kEMPositionTypeFree;
    bool m_autoRemoveOnFinish = false;
    int m_emitterMode = kEMParticleModeGravity;
};

NS_EM_END
