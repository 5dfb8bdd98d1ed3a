#pragma once
// The terrain flight's path, kept by the camera's keyframe controller (TerrainCameraPart.cpp):
// what else goes with the camera takes the same places.

#include "engine/core/Spatial.h"

namespace show {

// Keys `spatial` to the camera's places along the flight, without its turns.
void FollowFlight(Vesk::Spatial& spatial);

}  // namespace show
