// Placeholder until the picture reader lands.
#include "platform/Graphics.h"

void TPicture::LoadFromFile(const std::string& fileName) {
    throw EInvalidGraphic("Cannot read picture " + fileName);
}
