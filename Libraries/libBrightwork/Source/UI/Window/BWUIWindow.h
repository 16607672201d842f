// The top of every screen layout: a widget covering the UI area that holds one frame, can darken
// everything behind it and swallow touches (modal), and keeps the registry of its toggle groups.
// Main thread only.
#pragma once

#include <map>
#include <string>

#include "BWUIGroupObject.h"
#include "BWUIWidget.h"

namespace ember {
namespace brightwork {

class BWUIWindow : public BWUIWidget
{
public:
    BWUIWindow();
    ~BWUIWindow() override;
    static BWUIWindow* create();

    // A window stays at (0, 0) with anchor (0, 0); the other position setters lead here.
    using BWUIWidget::setPosition;
    void setPosition(const EMCoord&) override {}
    void setAnchorPoint(const EMCoord&) override {}
    using BWUIWidget::SetSize;
    void SetSize(const EMExtent& size) override;
    void SetClip(bool) override {}
    void SetRenderType(int type) override;
    void SetPositionType(int) override {}
    void SetReferenceAnchor(int, int, int, int) override {}
    void SetReferencePosition(float, float, float, float) override {}
    void SetAlign(int, int) override {}
    void SetOffset(float, float, float, float) override {}
    using BWUIWidget::AddWidget;
    void AddWidget(BWUIWidget* widget, int z, int tag) override;
    void CopyExtraFrom(BWUIWidget* source) override;
    BWUIWidget* CreateInstance() override { return BWUIWindow::create(); }

    // The modal flag owns the accept bit: these setters do nothing.
    void SetAcceptEvent(bool) override {}
    void SetInterceptEvent(bool) override {}
    void SetThroughEvent(bool) override {}
    void SetInitiativeTriggerEvent(bool) override {}
    virtual void SetModalMaskColor(const emRgba8& color);
    virtual void SetModal(bool on);
    virtual void RegisterGroupObject(int kind, int groupId, BWUIGroupObject* object);
    virtual void UnregisterGroupObject(int kind, int groupId, const char* name);
    virtual void UnregisterGroupMember(int kind, int groupId, BWUIGroupObject* object);
    virtual void ApplyRepulsion(int kind, BWUIGroupObject* object);
    virtual bool IsModal() { return m_modal; }

    void OnTouchBegan(BWUIEvent* e) override { Forward(e); }
    void OnTouchMovedInside(BWUIEvent* e) override { Forward(e); }
    void OnTouchEndedInside(BWUIEvent* e) override { Forward(e); }
    void OnTouchEndedOutside(BWUIEvent* e) override { Forward(e); }
    void OnClick(BWUIEvent* e) override { Forward(e); }

    size_t GetGroupMemberCount(int groupId) const;
    BWUIGroupObject* GetGroupMember(int groupId, const char* name) const;

private:
    void Forward(BWUIEvent* e);
    static const char* MemberName(BWUIGroupObject* object);

    std::map<int, std::map<std::string, BWUIGroupObject*>> m_groups;
    bool m_modal = false;
    // Kept apart from the colour state, which leaving the modal state clears.
    emRgba8 m_maskColor = { 0, 0, 0, 128 };
};

} // namespace brightwork
} // namespace ember
