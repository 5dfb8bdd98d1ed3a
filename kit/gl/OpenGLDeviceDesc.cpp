/*
 * Makes a new graphics device on request, or null when allocation fails.
 */
#include "kit/gl/OpenGLDeviceDesc.h"

#include "kit/gl/GraphicsDeviceC.h"

#include <new>

const OpenGLDeviceDescC OpenGLDeviceDesc;

PluginObjectC* OpenGLDeviceDescC::create() const
{
    return new (std::nothrow) GraphicsDeviceC;
}
