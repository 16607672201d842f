// Handles through which other code reaches the screen of a kind, and their manager, which makes
// them on demand and keeps them for the run. Main thread only.
#pragma once

#include <map>

#include "BWSingletonClass.h"
#include "BWUIScreen.h"

namespace ember {
namespace brightwork {

class BWUIScreenOperator
{
public:
    virtual ~BWUIScreenOperator() {}
    virtual bool Attach(BWUIScreen* screen) = 0;
    BWUIScreen* GetScreen() const { return m_screen; }

protected:
    template <class S>
    bool AttachAs(BWUIScreen* screen)
    {
        if (m_attached) {
            return true;
        }
        if (!screen || !dynamic_cast<S*>(screen)) {
            return false;
        }
        m_screen = screen;
        m_attached = true;
        return true;
    }

    BWUIScreen* m_screen = nullptr;
    bool m_attached = false;
};

class BWUIContainScreenOperator : public BWUIScreenOperator
{
public:
    bool Attach(BWUIScreen* s) override { return AttachAs<BWUIContainScreen>(s); }
};
class BWUIGuideScreenOperator : public BWUIScreenOperator
{
public:
    bool Attach(BWUIScreen* s) override { return AttachAs<BWUIGuideScreen>(s); }
};
class BWUIHintScreenOperator : public BWUIScreenOperator
{
public:
    bool Attach(BWUIScreen* s) override { return AttachAs<BWUIHintScreen>(s); }
};
class BWUIPopupScreenOperator : public BWUIScreenOperator
{
public:
    bool Attach(BWUIScreen* s) override { return AttachAs<BWUIPopupScreen>(s); }
    void AddWindow(BWUIWidget* window);
};
class BWUIModalScreenOperator : public BWUIScreenOperator
{
public:
    bool Attach(BWUIScreen* s) override { return AttachAs<BWUIModalScreen>(s); }
};
class BWUIDragScreenOperator : public BWUIScreenOperator
{
public:
    bool Attach(BWUIScreen* s) override { return AttachAs<BWUIDragScreen>(s); }
};

class BWUIScreenOperatorManager : public BWSingletonClass<BWUIScreenOperatorManager>
{
public:
    // The operators go with the manager: their screens are gone by then, and nothing else owns them.
    ~BWUIScreenOperatorManager() override;

    BWUIScreenOperator* GetOperator(int kind);
    BWUIScreenOperator* CreateOperator(int kind);
    BWUIContainScreenOperator* GetContainOperator() { return static_cast<BWUIContainScreenOperator*>(GetOperator(1)); }
    BWUIPopupScreenOperator* GetPopupOperator() { return static_cast<BWUIPopupScreenOperator*>(GetOperator(4)); }

private:
    friend class BWSingletonClass<BWUIScreenOperatorManager>;
    std::map<int, BWUIScreenOperator*> m_operators;
};

} // namespace brightwork
} // namespace ember
