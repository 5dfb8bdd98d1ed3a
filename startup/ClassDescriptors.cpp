/*
 * Keeps one fixed table of pointers to descriptors defined elsewhere; callers walk it by reference
 * and own nothing.
 */
#include "startup/ClassDescriptors.h"

#include "binding/VeskPlayerDesc.h"
#include "binding/VeskSceneImporterDesc.h"
#include "kit/gl/OpenGLDeviceDesc.h"
#include "plugins/JpgImporterDesc.h"
#include "plugins/PngImporterDesc.h"
#include "plugins/RotoBoxDesc.h"
#include "plugins/RotoSphereDesc.h"
#include "plugins/XImageDesc.h"

const std::array<const PluginClass::ClassDescC*, 8>& StartupClassDescs()
{
    // Static, so the reference stays valid after the call returns.
    static const std::array<const PluginClass::ClassDescC*, 8> descs = {
        &OpenGLDeviceDesc, &XImageDesc,       &JpgImporterDesc,
        &PngImporterDesc,  &RotoBoxDesc,      &RotoSphereDesc,
        &Vesk::VeskSceneImporterDesc, &Vesk::VeskPlayerDesc,
    };
    return descs;
}
