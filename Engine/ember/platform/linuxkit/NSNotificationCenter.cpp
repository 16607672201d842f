/*
 * Delivers named notices to registered observers at once, in the order they were added. The one
 * center is built on first use, and building it also starts a relay view that turns the overlay's
 * keyboard notices into named posts carrying the end frame and duration. A post walks a copy of
 * the observer list and checks each entry against the live list just before calling it, so actions
 * may add or remove observers during delivery.
 */
#include "NSNotificationCenter.h"

#include "UIView.h"

#include <algorithm>

NS_EM_BEGIN

const char* const UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
const char* const UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
const char* const UIApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
const char* const UIApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
const char* const UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
const char* const UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";

namespace {

// Hears the overlay's keyboard notices and posts them by name.
class KeyboardRelay : public UIView
{
public:
    void keyboardWillShow(const EAGLViewKeyboardNotice& info) override { post(UIKeyboardWillShowNotification, info); }
    void keyboardWillHide(const EAGLViewKeyboardNotice& info) override { post(UIKeyboardWillHideNotification, info); }

private:
    static void post(const char* name, const EAGLViewKeyboardNotice& info)
    {
        NSNotification* n = NSNotification::notificationWithName(name, nullptr);
        n->keyboardFrameEnd = info.end;
        n->keyboardAnimationDuration = info.duration;
        NSNotificationCenter::defaultCenter()->postNotification(n);
    }
};

} // namespace

NSNotification* NSNotification::notificationWithName(const std::string& name, EMObject* object)
{
    NSNotification* n = new NSNotification();
    n->m_name = name;
    n->m_object = object;
    // The notice holds its own reference to the posted object and gives it back in the destructor,
    // so object() stays valid as long as the notice does.
    EM_SAFE_RETAIN(object);
    n->autorelease();
    return n;
}

NSNotification::~NSNotification()
{
    EM_SAFE_RELEASE_NULL(m_object);
}

NSNotificationCenter* NSNotificationCenter::defaultCenter()
{
    static NSNotificationCenter* center = new NSNotificationCenter();
    return center;
}

NSNotificationCenter::NSNotificationCenter()
{
    // Static and never released: the relay has to go on hearing the keyboard for as long as the
    // center exists, which is until the process ends.
    static KeyboardRelay* relay = new KeyboardRelay();
    relay->observeKeyboard(true);
}

void NSNotificationCenter::addObserver(EMObject* observer, NSNotificationAction action, const std::string& name,
                                       EMObject* object)
{
    if (!observer || !action) {
        return;
    }
    // Adding the same observer twice makes two entries, and it is then called twice. The serial is
    // never reused, so it names one registration rather than one observer.
    m_observers.push_back(Observer{ observer, action, name, object, m_serial++ });
}

void NSNotificationCenter::removeObserver(EMObject* observer)
{
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                     [&](const Observer& o) { return o.observer == observer; }),
                      m_observers.end());
}

void NSNotificationCenter::removeObserver(EMObject* observer, const std::string& name)
{
    m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(),
                                     [&](const Observer& o) { return o.observer == observer && o.name == name; }),
                      m_observers.end());
}

void NSNotificationCenter::postNotification(NSNotification* n)
{
    if (!n) {
        return;
    }
    // Holds the notice through the whole loop, even if an action drops the last other reference to
    // it.
    n->retain();
    // A copy: observers may come and go while they are told; one removed meanwhile is not told.
    std::vector<Observer> list = m_observers;
    for (const Observer& o : list) {
        if (!o.name.empty() && o.name != n->name()) {
            continue;
        }
        if (o.object && o.object != n->object()) {
            continue;
        }
        // Compared by serial, not by pointer. If A's action removes B (serial 1) and adds it again
        // (serial 2), the copied entry 1 is no longer found, so B first hears the next post.
        bool still = std::any_of(m_observers.begin(), m_observers.end(),
                                 [&](const Observer& x) { return x.serial == o.serial; });
        if (still) {
            (o.observer->*o.action)(n);
        }
    }
    n->release();
}

void NSNotificationCenter::postNotificationName(const std::string& name, EMObject* object)
{
    postNotification(NSNotification::notificationWithName(name, object));
}

NS_EM_END
