// The root layer's calls, shared with the control tests.
#include "../LayerAccess.cpp"
