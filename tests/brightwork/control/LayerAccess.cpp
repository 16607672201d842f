// The root layer's calls, shared with the touch tests.
#include "../LayerAccess.cpp"
