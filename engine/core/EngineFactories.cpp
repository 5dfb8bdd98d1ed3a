// The factory entries of every engine class, one line per class.

#include "engine/controllers/IKController.h"
#include "engine/controllers/KeyframeController.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraNode.h"
#include "engine/core/CameraTargetNode.h"
#include "engine/core/Controller.h"
#include "engine/core/DataContainers.h"
#include "engine/core/FactoryMap.h"
#include "engine/core/Image.h"
#include "engine/core/Light.h"
#include "engine/core/LightNode.h"
#include "engine/core/LightTargetNode.h"
#include "engine/core/Node.h"
#include "engine/core/Spatial.h"
#include "engine/core/Texture.h"
#include "engine/effects/EffectBillboard.h"
#include "engine/effects/EffectBillboardWithTrail.h"
#include "engine/effects/EffectMetaballs.h"
#include "engine/effects/EffectModel.h"
#include "engine/effects/EffectSpikes.h"
#include "engine/effects/EffectState.h"
#include "engine/effects/EffectStream.h"
#include "engine/effects/EffectTCBCurveField.h"
#include "engine/effects/EffectTCBCurveMorph.h"
#include "engine/effects/EffectTexDisplacement.h"
#include "engine/controllers/ParticleController.h"
#include "engine/controllers/PointController.h"
#include "engine/controllers/SkinController.h"
#include "engine/geometry/ClodMesh.h"
#include "engine/geometry/Particles.h"
#include "engine/geometry/Polyline.h"
#include "engine/geometry/ScreenPolygon.h"
#include "engine/geometry/TerrainPage.h"
#include "engine/geometry/TriMesh.h"
#include "engine/geometry/patches/BezierCylinder.h"
#include "engine/geometry/patches/BezierMesh.h"
#include "engine/geometry/patches/BezierRectangle3.h"
#include "engine/geometry/patches/BezierTriangle.h"
#include "engine/nodes/BillboardNode.h"
#include "engine/nodes/BumpMap.h"
#include "engine/nodes/GlossMap.h"
#include "engine/nodes/PlanarShadow.h"
#include "engine/nodes/ProjectedTexture.h"
#include "engine/nodes/BspTree.h"
#include "engine/nodes/ConvexRegion.h"
#include "engine/nodes/ConvexRegionManager.h"
#include "engine/nodes/DlodNode.h"
#include "engine/nodes/Portal.h"
#include "engine/nodes/SwitchNode.h"
#include "engine/render/CgFXState.h"
#include "engine/render/LightState.h"
#include "engine/render/OpenGLCamera.h"
#include "engine/render/RenderState.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/TextureState.h"
#include "engine/render/ValueStates.h"

namespace Vesk {

// Instance calls this once for each map it builds, so it runs again if the map is used after
// DestroyFactoryMap. The order of the lines carries no meaning unless two classes share a type
// name, in which case the later line replaces the earlier entry.
void RegisterEngineFactories()
{
    // An abstract class still gets an entry, so FindFactory returns a non-null pointer for its
    // name. Callers must test the load function inside the entry as well as the entry itself.
    RegisterAbstract<Object>();
    RegisterAbstract<Controller>();
    // Taking the address of LoadObject for a class compiles a "new T" and a call to its Load, so
    // the class must be complete here and have a default constructor this code can reach.
    RegisterConcrete<KeyframeController>();
    RegisterConcrete<IKController>();
    // A class with no header of its own in the list above, such as this one, is declared by one of
    // the other includes.
    RegisterConcrete<IKJoint>();
    RegisterConcrete<IKGoal>();
    // Entries are found by exact name and nothing is inherited between them: the null functions
    // here do not affect Node, and Node's entry does not serve any class derived from it.
    RegisterAbstract<Spatial>();
    RegisterConcrete<Node>();
    RegisterAbstract<Geometry>();
    RegisterConcrete<TriMesh>();
    RegisterConcrete<ClodMesh>();
    RegisterConcrete<TerrainPage>();
    RegisterConcrete<Polyline>();
    RegisterConcrete<Polypoint>();
    RegisterConcrete<ScreenPolygon>();
    RegisterConcrete<Particles>();
    RegisterConcrete<ParticleController>();
    RegisterConcrete<PointController>();
    RegisterConcrete<SkinController>();
    RegisterAbstract<RenderState>();
    RegisterConcrete<AlphaState>();
    RegisterConcrete<DitherState>();
    RegisterConcrete<CullState>();
    RegisterConcrete<FogState>();
    RegisterConcrete<LightState>();
    RegisterConcrete<MaterialState>();
    RegisterConcrete<PolygonOffsetState>();
    RegisterConcrete<ShadeState>();
    RegisterConcrete<TextureState>();
    RegisterConcrete<VertexColorState>();
    RegisterConcrete<WireframeState>();
    RegisterConcrete<ZBufferState>();
    RegisterConcrete<CgFXState>();
    RegisterAbstract<EffectState>();
    // These nine effect classes are the ones here with a create function too. It returns a bare
    // new object with no stream link, so its caller must take hold of it, whereas a loaded object
    // is held by its link.
    RegisterCreatable<EffectModel>();
    RegisterCreatable<EffectBillboard>();
    RegisterCreatable<EffectStream>();
    RegisterCreatable<EffectSpikes>();
    RegisterCreatable<EffectMetaballs>();
    RegisterCreatable<EffectTexDisplacement>();
    RegisterCreatable<EffectBillboardWithTrail>();
    RegisterCreatable<EffectTCBCurveField>();
    RegisterCreatable<EffectTCBCurveMorph>();
    RegisterAbstract<Renderer>();
    RegisterAbstract<Shader>();
    RegisterAbstract<VertexShader>();
    RegisterAbstract<PixelShader>();
    RegisterAbstract<ShaderConst>();
    RegisterAbstract<ShaderConstants>();
    // The key is the name inside T::TYPE. Renaming the C++ class leaves the entry's name alone,
    // while changing the TYPE text changes which name finds it.
    RegisterConcrete<SmartVector2fDataContainer>();
    RegisterConcrete<SmartVector3fDataContainer>();
    RegisterConcrete<SmartColorRGBDataContainer>();
    RegisterConcrete<SmartIntDataContainer>();
    RegisterConcrete<Camera>();
    RegisterConcrete<OpenGLCamera>();
    RegisterAbstract<Light>();
    RegisterConcrete<AmbientLight>();
    RegisterConcrete<DirectionalLight>();
    RegisterConcrete<PointLight>();
    RegisterConcrete<SpotLight>();
    RegisterConcrete<CameraNode>();
    RegisterConcrete<CameraTargetNode>();
    RegisterConcrete<LightNode>();
    RegisterConcrete<LightTargetNode>();
    // Loading starts from the default constructor, which enters no name in the image registry.
    RegisterConcrete<Image>();
    RegisterConcrete<Texture>();
    RegisterConcrete<SwitchNode>();
    RegisterConcrete<DlodNode>();
    RegisterConcrete<BillboardNode>();
    RegisterConcrete<BspNode>();
    RegisterConcrete<BspTree>();
    RegisterConcrete<ConvexRegionManager>();
    RegisterConcrete<ConvexRegion>();
    RegisterConcrete<Portal>();
    RegisterConcrete<PlanarShadow>();
    RegisterConcrete<PlanarReflection>();
    RegisterConcrete<GlossMap>();
    RegisterConcrete<BumpMap>();
    RegisterConcrete<ProjectedTexture>();
    RegisterAbstract<BezierPatch>();
    RegisterAbstract<BezierRectangle>();
    // The load function makes exactly this class, so a stream must name BezierRectangle2 or
    // BezierRectangle3; the entry of BezierRectangle creates nothing.
    RegisterConcrete<BezierRectangle2>();
    RegisterConcrete<BezierRectangle3>();
    RegisterAbstract<BezierCylinder>();
    RegisterConcrete<BezierCylinder2>();
    RegisterConcrete<BezierCylinder3>();
    RegisterAbstract<BezierTriangle>();
    RegisterConcrete<BezierTriangle2>();
    RegisterConcrete<BezierTriangle3>();
    // A class left out of this list still compiles and links; FindFactory then returns null for
    // its name unless RegisterFactory is called for it elsewhere.
    RegisterConcrete<BezierMesh>();
}

}  // namespace Vesk
