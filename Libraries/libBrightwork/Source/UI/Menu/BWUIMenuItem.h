// One button of a corner menu: an identity bit, an order key inside its group, and a locked state
// shown grey with an optional lock image until the game unlocks it by mask. Main thread only.
#pragma once

#include "BWUIButton.h"

namespace ember {
namespace brightwork {

class BWUIImageView;

class BWUIMenuItem : public BWUIButton
{
public:
    ~BWUIMenuItem() override;
    static BWUIMenuItem* create();
    bool init() override;
    BWUIWidget* CreateInstance() override { return BWUIMenuItem::create(); }

    // The bit of a layout's "Identity" value n: 1 << (n - 1) for n from 1 to 31, else 0 (refused
    // when the item is added).
    static int IdentityFromLayout(int n);

    // The lock image is a child of the item, made on first use.
    BWUIImageView* GetOrCreateLockImage();
    BWUIImageView* GetLockImage() { return m_lockImage; }
    bool IsLocked() const { return m_locked; }
    void SetLocked(bool on) { m_locked = on; }
    int GetIdentity() const { return m_identity; }
    void SetIdentity(int identity) { m_identity = identity; }
    int GetOrderKey() const { return m_orderKey; }
    void SetOrderKey(int key) { m_orderKey = key; }

    // Grey with the lock image shown, or normal with it hidden.
    void ShowLocked();
    void ShowUnlocked();

private:
    BWUIImageView* m_lockImage = nullptr;
    int m_orderKey = -1;
    int m_identity = -1;
    bool m_locked = true;
};

} // namespace brightwork
} // namespace ember
