// The image encoders of the engine's image tests, shared by this area.
#include "../../ember/images/ImageFixtures.cpp"
