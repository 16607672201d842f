// The encoders of the image tests, shared by this area.
#include "../images/ImageFixtures.cpp"
