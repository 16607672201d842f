// The package writer moved to the shared test support; this name stays for the tests that use it.
#pragma once

#include "../../support/EMTestPackage.h"
