// What stands in the halls. In the first, a picture on a billboard that turns to face the walker
// as he passes. In the second, two panes of tinted glass blended over each other, drawn far pane
// first by a BSP node between them, and a gem whose level-of-detail node swaps it for finer cuts
// as the walker nears. In the third, a switch node showing one of three lamps: the turning one.
#include "binding/QuaternionDudaController.h"
#include "binding/VectorDudaControllers.h"
#include "engine/nodes/BillboardNode.h"
#include "engine/nodes/BspNode.h"
#include "engine/nodes/DlodNode.h"
#include "engine/nodes/SwitchNode.h"
#include "engine/render/ValueStates.h"
#include "tools/scene/Box.h"
#include "tools/scene/Keys.h"
#include "tools/scene/Material.h"
#include "tools/scene/Meshes.h"
#include "tools/scene/Picture.h"
#include "tools/scene/ScenePart.h"
#include "tools/scene/States.h"

#include <string>

namespace show {

namespace {

using Vesk::Vector3;

Vesk::Node& Hall(SceneBuild& scene, const char* name)
{
    return static_cast<Vesk::Node&>(*scene.world.GetObjectByName(name));
}

Vesk::QuatRawKey Spin(float seconds, float degrees) { return TurnAt(seconds, {0, 1, 0}, degrees); }

// A turn about y once every `period` seconds, repeated.
void Turning(Vesk::Spatial& spatial, const char* name, float period)
{
    Keyed<Vesk::QuaternionDudaController>(spatial, Vesk::Spatial::PARAM_LOCAL_ROTATE, name,
                                           {Spin(0, 0), Spin(period / 3, 120), Spin(2 * period / 3, 240), Spin(period, 360)});
}

Vesk::Pointer<Vesk::TriMesh> Pane(const char* name, float x, float z, const Vesk::ColorRGB& tint)
{
    TriangleList list;
    list.Quad({x, 0.4f, z}, {2.6f, 0, 0}, {0, 2.6f, 0});
    Vesk::Pointer<Vesk::TriMesh> pane = list.Mesh(name);
    Vesk::MaterialState* glass = Material(*pane, (std::string(name) + ".Material").c_str(), tint);
    glass->emissive = tint * 0.35f;
    // The renderer gives OpenGL 1 - alpha: 0.5 lets half of what is behind through.
    glass->alpha = 0.5f;
    return pane;
}

void BuildGlass(SceneBuild& scene)
{
    Vesk::Pointer<Vesk::BspNode> glass = new Vesk::BspNode;
    glass->SetName("Glass");
    glass->ModelPlane().normal = {0, 0, 1};
    glass->ModelPlane().constant = -10.0f;
    glass->SetPositiveChild(Pane("Amber pane", -3.6f, -9.3f, {0.95f, 0.6f, 0.15f}).Get());
    glass->SetNegativeChild(Pane("Blue pane", -2.6f, -10.7f, {0.2f, 0.45f, 0.95f}).Get());
    Blended(*glass, "Glass.Blend");
    // Seen from both sides, and written to no depth, so each pane shows through the other.
    BothSides(*glass, "Glass.Cull");
    DepthTested(*glass, "Glass.Depth", false);
    Keyed<Vesk::Vector3DudaController>(*glass, Vesk::Spatial::PARAM_LOCAL_TRANSLATE, "Glass float",
                                        {KeyAt<Vesk::Vector3RawKey>(0, {0, 0, 0}), KeyAt<Vesk::Vector3RawKey>(2, {0, 0.35f, 0}),
                                         KeyAt<Vesk::Vector3RawKey>(4, {0, 0, 0})}, Vesk::DudaController::KEY_SMOOTH);
    Hall(scene, "Hall B").AttachChild(glass.Get());
}

void BuildGem(SceneBuild& scene)
{
    // Three cuts of one gem, coarse to fine, chosen by the walker's distance to its centre.
    Vesk::Pointer<Vesk::DlodNode> gem = new Vesk::DlodNode(3, 0);
    gem->SetName("Gem");
    gem->LocalTranslate() = {2.3f, 1.5f, -14.0f};
    const struct {
        const char* name;
        int slices, stacks;
        float nearest, farthest;
    } cuts[] = {{"Fine gem", 28, 18, 0.0f, 5.5f}, {"Cut gem", 10, 6, 5.5f, 10.0f}, {"Rough gem", 4, 2, 10.0f, 100.0f}};
    for (int i = 0; i < 3; ++i) {
        TriangleList list;
        list.Sphere({0, 0, 0}, 0.8f, cuts[i].slices, cuts[i].stacks);
        Vesk::Pointer<Vesk::TriMesh> cut = list.Mesh(cuts[i].name);
        Vesk::MaterialState* m = Material(*cut, (std::string(cuts[i].name) + ".Material").c_str(), {0.95f, 0.75f, 0.2f});
        m->specular = {0.9f, 0.9f, 0.8f};
        m->shininess = 40.0f;
        gem->SetChild(i, cut.Get());
        gem->SetModelDistance(i, cuts[i].nearest, cuts[i].farthest);
    }
    gem->SetModelCenter({0, 0, 0});
    Turning(*gem, "Gem turn", 6.0f);
    Hall(scene, "Hall B").AttachChild(gem.Get());
}

void BuildPicture(SceneBuild& scene)
{
    Vesk::Pointer<Vesk::BillboardNode> board = new Vesk::BillboardNode;
    board->SetName("Picture board");
    board->LocalTranslate() = {2.4f, 1.9f, -2.5f};
    TriangleList list;
    list.Quad({-0.9f, -0.9f, 0}, {1.8f, 0, 0}, {0, 1.8f, 0});
    Vesk::Pointer<Vesk::TriMesh> picture = list.Mesh("Board picture");
    Vesk::MaterialState* m = Material(*picture, "Board picture.Material", {0.9f, 0.9f, 0.9f});
    m->emissive = {0.35f, 0.35f, 0.35f};
    picture->SetRenderState(Picture("Board rings", "Rings"));
    board->AttachChild(picture.Get());
    Hall(scene, "Hall A").AttachChild(board.Get());
}

void BuildLamps(SceneBuild& scene)
{
    // The switch shows lamp 1; the others, a red and a blue block, are never drawn.
    Vesk::Pointer<Vesk::SwitchNode> lamps = new Vesk::SwitchNode(3, 0);
    lamps->SetName("Lamps");
    lamps->LocalTranslate() = {0.0f, 1.6f, -26.0f};
    Vesk::Pointer<Vesk::TriMesh> red = MakeBox("Red lamp", 1.6f);
    Material(*red, "Red lamp.Material", {0.9f, 0.1f, 0.1f});
    Vesk::Pointer<Vesk::TriMesh> ring = MakeBox("Lit lamp", 1.1f);
    Vesk::MaterialState* lit = Material(*ring, "Lit lamp.Material", {0.95f, 0.85f, 0.6f});
    lit->emissive = {0.45f, 0.35f, 0.2f};
    ring->LocalRotate() = Vesk::Quaternion::FromAxisAngle(Vector3(1, 0, 1).Normalized(), 0.6f);
    Vesk::Pointer<Vesk::TriMesh> blue = MakeBox("Blue lamp", 1.6f);
    Material(*blue, "Blue lamp.Material", {0.1f, 0.2f, 0.9f});
    lamps->SetChild(0, red.Get());
    lamps->SetChild(1, ring.Get());
    lamps->SetChild(2, blue.Get());
    lamps->SetActiveChild(1);
    Turning(*lamps, "Lamp turn", 4.0f);
    Hall(scene, "Hall C").AttachChild(lamps.Get());
}

}  // namespace

void BuildHallPieces(SceneBuild& scene)
{
    BuildPicture(scene);
    BuildGlass(scene);
    BuildGem(scene);
    BuildLamps(scene);
}

}  // namespace show
