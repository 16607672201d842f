// The kind of device the requests report: 3001 iPhone, 3002 iPad, 3003 iPod, 3000 any other model;
// 0 until probed. Probed once at start-up into the login state. Main thread only.
#pragma once

#include <cstdint>

enum DeviceKind : uint32_t
{
    kDeviceKindUnknown = 0,
    kDeviceKindOther = 3000,
    kDeviceKindPhone = 3001,
    kDeviceKindPad = 3002,
    kDeviceKindPod = 3003,
};

// The platform's device model: "Linux" on this platform.
const char* GetDeviceModel();
// The kind of a model by its first four characters.
uint32_t DeviceKindOfModel(const char* model);
// Stores the kind of this device in the login state and answers it.
uint32_t DetectDeviceKind();
