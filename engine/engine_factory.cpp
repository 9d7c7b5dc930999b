#include "engine/engine_factory.h"

#include "engine/silent_engine.h"

std::unique_ptr<MediaEngine> createDefaultEngine()
{
    return std::make_unique<SilentEngine>();
}
