#pragma once
// A renderer with a camera, and named leaves that log their draws, for the node kinds that choose
// what to draw from the camera.

#include "engine/core/Camera.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "tests/engine/core/SceneTestClasses.h"

#include <string>
#include <vector>

namespace Vesk::Fixture {

struct DrawRig {
    DrawRig()
    {
        camera = new Camera;
        renderer = new Renderer(64, 64);
        renderer->SetCamera(camera.Get());
        CallLog().clear();
    }
    // A camera at `eye` looking along `direction`.
    void Look(const Vector3& eye, const Vector3& direction)
    {
        const Vector3 d = direction.Normalized();
        const Vector3 helper = std::abs(d.y) > 0.9f ? Vector3::UnitX() : Vector3::UnitY();
        const Vector3 left = helper.Cross(d).Normalized();
        camera->SetFrame(eye, left, d.Cross(left), d);
    }
    std::vector<std::string> Draw(Spatial& scene)
    {
        CallLog().clear();
        scene.Draw(*renderer);
        return CallLog();
    }

    Pointer<Camera> camera;
    Pointer<Renderer> renderer;
};

inline Leaf* NamedLeaf(const char* name)
{
    auto* leaf = new Leaf;
    leaf->SetName(name);
    return leaf;
}

using Log = std::vector<std::string>;

}  // namespace Vesk::Fixture
