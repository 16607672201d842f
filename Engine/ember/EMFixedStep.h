// The scheduler's fixed step: while one is set, each frame's scheduler pass runs as whole steps of
// that length, the part of the frame's time that makes no whole step carried to the next frame, so
// whatever the scheduler drives (timers, actions, armature animations) advances the same at any frame
// rate. 0 (the start) gives one pass with the frame's own time. Main thread only.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

class EMScheduler;

void emSetFixedSchedulerStep(float seconds);
float emGetFixedSchedulerStep();
// The scheduler passes one frame of dt seconds runs under the step (at most kMaxFixedSteps; the time
// beyond them is dropped, so a stalled frame does not make the next ones catch up for ever).
constexpr int kMaxFixedSteps = 25;
int emFixedStepsOfFrame(float dt);
// One frame's scheduler pass of dt seconds: the whole steps under a step, else one pass of dt (the
// director's frame does this).
void emRunScheduler(EMScheduler* scheduler, float dt);

NS_EM_END
