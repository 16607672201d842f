/*
 * Maps the platform's model string to a kind number and stores it in the login state; the model is
 * fixed here, so the probe gives 3000.
 */
#include "DeviceKind.h"

#include <cstring>

#include "LoginState.h"

const char* GetDeviceModel()
{
    return "Linux";
}

uint32_t DeviceKindOfModel(const char* model)
{
    if (!model) {
        return kDeviceKindOther;
    }
    // Case matters and the rest is ignored: "iPhone8,1" gives 3001, "iphone" falls through to
    // 3000.
    if (!std::strncmp(model, "iPho", 4)) {
        return kDeviceKindPhone;
    }
    if (!std::strncmp(model, "iPad", 4)) {
        return kDeviceKindPad;
    }
    if (!std::strncmp(model, "iPod", 4)) {
        return kDeviceKindPod;
    }
    return kDeviceKindOther;
}

uint32_t DetectDeviceKind()
{
    const uint32_t kind = DeviceKindOfModel(GetDeviceModel());
    LoginState::Get().SetDeviceType(kind);
    return kind;
}
