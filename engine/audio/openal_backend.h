#pragma once
// Sound through OpenAL Soft. Lives in the windowed backend library
// (kesto_engine_sdl); the host links it only when it has a window.
#include <memory>

#include "engine/audio/audio_backend.h"

namespace engine {

// Opens the default output device. Returns null (and logs why) when no
// device or context can be had; the host then uses the silent backend:
//
//   world.AddSystem(std::make_unique<AudioSystem>(CreateOpenAlBackend()));
//
// (a null backend becomes the silent one). Add it before the first scene
// loads, so every source and the sound manager find it.
std::unique_ptr<AudioBackend> CreateOpenAlBackend();

}  // namespace engine
