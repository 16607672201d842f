// A touch delegate for the view tests: records each call with the slots and positions it carried.
#pragma once

#include "EGLTouchDelegate.h"
#include "EMSet.h"
#include "EMTouch.h"

#include <string>
#include <vector>

namespace ember {
namespace test {

// Turns each touch callback into a plain record that a test can inspect afterwards. The four
// callbacks differ only in the kind they pass to record(), which adds one entry per call, even for
// an empty set.
struct TouchCall
{
    std::string kind;
    std::vector<int> slots;
    std::vector<EMCoord> points;
};

class RecordingTouchDelegate : public EGLTouchDelegate
{
public:
    void touchesBegan(EMSet* touches, EMEvent*) override { record("began", touches); }
    void touchesMoved(EMSet* touches, EMEvent*) override { record("moved", touches); }
    void touchesEnded(EMSet* touches, EMEvent*) override { record("ended", touches); }
    void touchesCancelled(EMSet* touches, EMEvent*) override { record("cancelled", touches); }

    std::vector<TouchCall> calls;

private:
    void record(const char* kind, EMSet* touches)
    {
        // Slots and positions are copied out, since the touch objects may change or go once the
        // callback returns; both lists share one index.
        TouchCall c;
        c.kind = kind;
        for (EMObject* o : *touches) {
            EMTouch* t = static_cast<EMTouch*>(o);
            c.slots.push_back(t->getID());
            c.points.push_back(t->getLocationInView());
        }
        calls.push_back(c);
    }
};

} // namespace test
} // namespace ember
