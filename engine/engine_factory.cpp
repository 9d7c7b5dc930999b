/*
 * Starts the new engine's device check before handing the caller ownership.
 */
#include "engine/engine_factory.h"

#include "engine/mpg123_engine.h"

std::unique_ptr<MediaEngine> createDefaultEngine()
{
    auto engine = std::make_unique<Mpg123Engine>();
    engine->startDeviceCheck();
    return engine;
}
