// A fill level from 0 to 100 percent: an image revealed as a bar growing from the left or radially
// around its centre by the engine's progress timer, stretched to the widget. The timer is a plain
// engine child, not one of the widget's children; screens run progress actions on it. Main thread
// only.
#pragma once

#include <string>

#include "BWUIWidget.h"

namespace ember {
class EMProgressTimer;
class EMSprite;
namespace brightwork {

enum BWUIProgressType { kBWProgressBar = 4, kBWProgressRadial = 5 };

class BWUIProgressView : public BWUIWidget
{
public:
    static BWUIProgressView* create();

    void UpdateSize() override;
    void CopyExtraFrom(BWUIWidget* source) override;
    BWUIWidget* CreateInstance() override { return BWUIProgressView::create(); }

    // Takes effect when the next image makes the timer.
    void SetProgressType(int type);
    int GetProgressType() const { return m_progressType; }
    void SetProgressImage(const char* file);
    const std::string& GetProgressImage() const { return m_imageFile; }
    // The engine clamps to 0..100; notify has no further effect.
    void SetPercentage(float percent, bool notify);
    float GetPercentage() const;
    EMProgressTimer* GetProgressTimer() { return m_progressNode; }

private:
    void FitNode();
    void ReapplyPercentage();

    EMSprite* m_imageSprite = nullptr;
    EMProgressTimer* m_progressNode = nullptr;
    int m_progressType = kBWProgressBar;
    std::string m_imageFile;
};

} // namespace brightwork
} // namespace ember
