// Three rooms in a row along -z, joined by doorways: a portal scene whose BSP tree splits space at
// the two door walls. Each room draws only what its open doorways show of the rooms beyond. The
// rooms' contents nodes ("Hall A", "Hall B", "Hall C") take the other parts' pieces.
#include "engine/nodes/BspTree.h"
#include "engine/nodes/ConvexRegion.h"
#include "engine/nodes/ConvexRegionManager.h"
#include "engine/nodes/Portal.h"
#include "tools/scene/Material.h"
#include "tools/scene/Meshes.h"
#include "tools/scene/Picture.h"
#include "tools/scene/ScenePart.h"
#include "tools/scene/States.h"

#include <string>
#include <vector>

namespace show {

namespace {

using Vesk::Vector3;

// The rooms are 8 wide and 4.5 high; the door walls stand at z = -6 and z = -18.
constexpr float kHalfWidth = 4.0f, kHeight = 4.5f;
constexpr float kDoorHalfWidth = 1.4f, kDoorHeight = 3.0f;

struct Room {
    const char* name;
    float front, back;  // z of the near (larger z) and far wall
    bool frontDoor, backDoor;
    Vesk::ColorRGB walls;
};

// A wall across the hall at z, facing `facing` (+1 towards +z), with a doorway or whole.
void CrossWall(TriangleList& list, float z, float facing, bool door)
{
    const float w = kHalfWidth, d = kDoorHalfWidth;
    // Seen from its front the wall runs left to right along `across`.
    const Vector3 across(facing, 0, 0);
    auto span = [&](float x0, float x1, float y0, float y1) {
        const float left = facing > 0 ? x0 : x1;
        list.Grid({left, y0, z}, across * (x1 - x0), {0, y1 - y0, 0}, 4, 3);
    };
    if (!door) {
        span(-w, w, 0, kHeight);
        return;
    }
    span(-w, -d, 0, kHeight);
    span(d, w, 0, kHeight);
    span(-d, d, kDoorHeight, kHeight);
}

Vesk::Pointer<Vesk::Node> BuildRoom(const Room& room)
{
    const float depth = room.front - room.back, w = kHalfWidth;
    TriangleList walls;
    // Side walls facing in; fine grids, so the lamps light them vertex by vertex.
    walls.Grid({-w, 0, room.front}, {0, 0, -depth}, {0, kHeight, 0}, 12, 4);
    walls.Grid({w, 0, room.back}, {0, 0, depth}, {0, kHeight, 0}, 12, 4);
    walls.Grid({-w, kHeight, room.back}, {2 * w, 0, 0}, {0, 0, depth}, 8, 12);
    CrossWall(walls, room.front, -1, room.frontDoor);
    CrossWall(walls, room.back, 1, room.backDoor);
    Vesk::Pointer<Vesk::TriMesh> wallMesh = walls.Mesh((std::string(room.name) + " walls").c_str());
    Material(*wallMesh, (std::string(room.name) + " walls.Material").c_str(), room.walls);

    TriangleList floor;
    floor.Grid({-w, 0, room.front}, {2 * w, 0, 0}, {0, 0, -depth}, 16, 24, {4, 6});
    Vesk::Pointer<Vesk::TriMesh> floorMesh = floor.Mesh((std::string(room.name) + " floor").c_str());
    // A matt floor, on which the spot's pool shows plainly.
    Material(*floorMesh, (std::string(room.name) + " floor.Material").c_str(), {0.8f, 0.78f, 0.72f})->specular = {};
    floorMesh->SetRenderState(Picture((std::string(room.name) + " floor tiles").c_str(), "Tiles"));

    Vesk::Pointer<Vesk::Node> contents = new Vesk::Node(4, 2);
    contents->SetName(room.name);
    contents->AttachChild(wallMesh.Get());
    contents->AttachChild(floorMesh.Get());
    return contents;
}

// The doorway in the wall at z, counter-clockwise seen from the side `from` (+1: from +z), as a
// portal's planes must be to face into the opening.
std::vector<Vector3> Doorway(float z, float from)
{
    const float d = kDoorHalfWidth * from;
    return {{-d, 0, z}, {d, 0, z}, {d, kDoorHeight, z}, {-d, kDoorHeight, z}};
}

// A BSP node's plane z = at, its positive side towards +z.
void SplitAt(Vesk::BspNode& node, float at)
{
    node.ModelPlane().normal = {0, 0, 1};
    node.ModelPlane().constant = at;
}

}  // namespace

void BuildHalls(SceneBuild& scene)
{
    const Room rooms[3] = {
        {"Hall A", 6.0f, -6.0f, false, true, {0.8f, 0.62f, 0.42f}},
        {"Hall B", -6.0f, -18.0f, true, true, {0.32f, 0.58f, 0.62f}},
        {"Hall C", -18.0f, -30.0f, true, false, {0.68f, 0.42f, 0.62f}},
    };
    // Each doorway has a portal on either side, leading to the room beyond it; the rooms are
    // named once they exist, as a region takes its portals when it is made.
    auto portal = [](const char* name, float z, float from) {
        Vesk::Pointer<Vesk::Portal> p = new Vesk::Portal(Doorway(z, from), nullptr, true);
        p->SetName(name);
        return p;
    };
    Vesk::Pointer<Vesk::Portal> aToB = portal("Door A to B", -6.0f, 1), bToA = portal("Door B to A", -6.0f, -1);
    Vesk::Pointer<Vesk::Portal> bToC = portal("Door B to C", -18.0f, 1), cToB = portal("Door C to B", -18.0f, -1);
    const std::vector<Vesk::Pointer<Vesk::Portal>> doors[3] = {{aToB}, {bToA, bToC}, {cToB}};
    Vesk::Pointer<Vesk::ConvexRegion> regions[3];
    for (int i = 0; i < 3; ++i) {
        regions[i] = new Vesk::ConvexRegion(doors[i], BuildRoom(rooms[i]).Get());
        regions[i]->SetName((std::string(rooms[i].name) + " region").c_str());
    }
    aToB->SetAdjacentRegion(regions[1].Get());
    bToA->SetAdjacentRegion(regions[0].Get());
    bToC->SetAdjacentRegion(regions[2].Get());
    cToB->SetAdjacentRegion(regions[1].Get());

    // The tree: the first door wall splits hall A from the rest, the second hall B from hall C.
    Vesk::Pointer<Vesk::BspTree> beyond = new Vesk::BspTree;
    beyond->SetName("Halls B and C");
    SplitAt(*beyond, -18.0f);
    beyond->SetPositiveChild(regions[1].Get());
    beyond->SetNegativeChild(regions[2].Get());
    Vesk::Pointer<Vesk::ConvexRegionManager> halls = new Vesk::ConvexRegionManager(true);
    halls->SetName("Halls");
    SplitAt(*halls, -6.0f);
    halls->SetPositiveChild(regions[0].Get());
    halls->SetNegativeChild(beyond.Get());

    DepthTested(scene.world, "Halls.Depth", true);
    scene.world.AttachChild(halls.Get());
}

}  // namespace show
