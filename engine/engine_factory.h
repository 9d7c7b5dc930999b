#pragma once

#include <memory>

class MediaEngine;

// The engine the program plays with.
std::unique_ptr<MediaEngine> createDefaultEngine();
