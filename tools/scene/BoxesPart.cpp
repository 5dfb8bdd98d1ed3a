// Three lit boxes, each face showing the document's tiled picture: the middle one turns about a
// tilted axis, the left one's colour cycles from red through blue, and the right one stands still.
#include "binding/QuaternionDudaController.h"
#include "binding/VectorDudaControllers.h"
#include "engine/effects/EffectModel.h"
#include "engine/geometry/TriMesh.h"
#include "tools/scene/Box.h"
#include "tools/scene/Keys.h"
#include "tools/scene/Material.h"
#include "tools/scene/Picture.h"
#include "tools/scene/ScenePart.h"

namespace show {

// A cube of side `size` as a triangle list: 6 faces, 2 triangles each, 3 vertices of their own
// per triangle, with the face normals and the whole picture on each face.
Vesk::Pointer<Vesk::TriMesh> MakeBox(const char* name, float size)
{
    using Vesk::Vector3;
    const float h = size * 0.5f;
    // Per face: the normal and two axes spanning it, counterclockwise seen from outside.
    const Vector3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    auto* vertices = new Vesk::SmartVector3fDataContainer(36);
    auto* normals = new Vesk::SmartVector3fDataContainer(36);
    auto* uvs = new Vesk::SmartVector2fDataContainer(36);
    auto* indices = new Vesk::SmartIntDataContainer(36);
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (int f = 0; f < 6; ++f) {
        for (int k = 0; k < 6; ++k) {
            const int i = 6 * f + k;
            vertices->GetData()[i] = (faces[f][0] + faces[f][1] * corners[k][0] + faces[f][2] * corners[k][1]) * h;
            normals->GetData()[i] = faces[f][0];
            uvs->GetData()[i] = {(corners[k][0] + 1) * 0.5f, (corners[k][1] + 1) * 0.5f};  // the whole picture per face
            indices->GetData()[i] = i;
        }
    }
    Vesk::Pointer<Vesk::TriMesh> mesh = new Vesk::TriMesh(36, vertices, normals, nullptr, uvs, 12, indices);
    mesh->SetName(name);
    mesh->UpdateModelBound();
    mesh->AttachEffectState(new Vesk::EffectModel);
    return mesh;
}

namespace {

Vesk::QuatRawKey Turn(float seconds, float degrees) { return TurnAt(seconds, {0.3f, 1.0f, 0.2f}, degrees); }

}  // namespace

void BuildBoxes(SceneBuild& scene)
{
    Vesk::Pointer<Vesk::TriMesh> turning = MakeBox("Turning box", 3.0f);
    Material(*turning, "Turning box.Material", {0.85f, 0.8f, 0.7f});
    Keyed<Vesk::QuaternionDudaController>(*turning, Vesk::Spatial::PARAM_LOCAL_ROTATE, "Turn",
                                           {Turn(0, 0), Turn(2.5f, 90), Turn(5, 180), Turn(7.5f, 270), Turn(10, 360)});

    Vesk::Pointer<Vesk::TriMesh> glowing = MakeBox("Glowing box", 2.0f);
    glowing->LocalTranslate() = {-4.5f, 0.0f, -1.0f};
    Vesk::MaterialState* glow = Material(*glowing, "Glowing box.Material", {0.9f, 0.15f, 0.1f});
    Keyed<Vesk::ColorRGBDudaController>(*glow, 1074, "Glow",
                                         {KeyAt<Vesk::ColorRGBRawKey>(0, {0.9f, 0.15f, 0.1f}), KeyAt<Vesk::ColorRGBRawKey>(3, {0.2f, 0.3f, 0.95f}),
                                          KeyAt<Vesk::ColorRGBRawKey>(6, {0.9f, 0.15f, 0.1f})});

    Vesk::Pointer<Vesk::TriMesh> still = MakeBox("Still box", 2.0f);
    still->LocalTranslate() = {4.5f, -0.5f, -2.0f};
    still->LocalRotate() = Vesk::Quaternion::FromAxisAngle(Vesk::Vector3(0, 1, 0), 0.6f);
    Material(*still, "Still box.Material", {0.3f, 0.75f, 0.4f});

    Vesk::Pointer<Vesk::TextureState> tiles = Picture("Box tiles", "Tiles");
    for (Vesk::TriMesh* box : {turning.Get(), glowing.Get(), still.Get()}) {
        box->SetRenderState(tiles.Get());
        scene.world.AttachChild(box);
    }
}

}  // namespace show
