// Installs the toolkit's answers to the overlay views (layers, drawRect: contexts, recognizers).
// Every toolkit class that a view needs calls it on construction; calling it again does nothing.
#pragma once

#include "EMPlatformMacros.h"

NS_EM_BEGIN

void uikitInstallToolkit();

NS_EM_END
