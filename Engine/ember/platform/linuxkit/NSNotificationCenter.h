// Notices by name on the main thread: observers are called in the order they were added, with
// the posted object and the notice's fields. The keyboard's will-show and will-hide notices of the
// overlay views come through here with their end frame and duration (empty frames on the
// desktop), and the application's foreground and background notices.
#pragma once

#include "EMGeometry.h"
#include "EMObject.h"

#include <string>
#include <vector>

NS_EM_BEGIN

extern const char* const UIKeyboardWillShowNotification;
extern const char* const UIKeyboardWillHideNotification;
extern const char* const UIApplicationWillEnterForegroundNotification;
extern const char* const UIApplicationDidEnterBackgroundNotification;
extern const char* const UIApplicationDidBecomeActiveNotification;
extern const char* const UIApplicationWillResignActiveNotification;

class NSNotification : public EMObject
{
public:
    static NSNotification* notificationWithName(const std::string& name, EMObject* object);
    ~NSNotification() override;
    const std::string& name() const { return m_name; }
    EMObject* object() const { return m_object; }
    // The keyboard's fields (UIKeyboardFrameEndUserInfoKey, UIKeyboardAnimationDurationUserInfoKey).
    EMBounds keyboardFrameEnd;
    double keyboardAnimationDuration = 0;

private:
    std::string m_name;
    EMObject* m_object = nullptr;
};

typedef void (EMObject::*NSNotificationAction)(NSNotification* notice);
#define nsnotification_selector(_SELECTOR) static_cast<ember::NSNotificationAction>(&_SELECTOR)

class NSNotificationCenter
{
public:
    static NSNotificationCenter* defaultCenter();
    // Observers are not retained; they remove themselves before they go. An empty name hears all;
    // a null object hears every sender.
    void addObserver(EMObject* observer, NSNotificationAction action, const std::string& name, EMObject* object);
    void removeObserver(EMObject* observer);
    void removeObserver(EMObject* observer, const std::string& name);
    void postNotification(NSNotification* notice);
    void postNotificationName(const std::string& name, EMObject* object);
    size_t observerCount() const { return m_observers.size(); }

private:
    NSNotificationCenter();
    struct Observer
    {
        EMObject* observer;
        NSNotificationAction action;
        std::string name;
        EMObject* object;
        uint64_t serial;
    };
    std::vector<Observer> m_observers;
    uint64_t m_serial = 0;
};

NS_EM_END
