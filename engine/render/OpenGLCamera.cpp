/*
 * Passes camera changes straight on to OpenGL, so a context must be current when the sized
 * constructor or a change handler runs. The surface size is kept as floats, scales the viewport
 * fractions, and is streamed after the base camera's data.
 */
#include "engine/render/OpenGLCamera.h"

#include "engine/core/Formatters.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"

#include <GL/gl.h>

namespace Vesk {

constinit const TypeRecord OpenGLCamera::TYPE("OpenGLCamera", &Camera::TYPE);

OpenGLCamera::OpenGLCamera(float width, float height) : m_width(width), m_height(height)
{
    // Virtual calls in a constructor stop at this class, so an override in a derived camera is not
    // reached from here.
    OnFrustumChange();
    OnViewPortChange();
    OnFrameChange();
}

void OpenGLCamera::OnResize(std::int32_t width, std::int32_t height)
{
    m_width = static_cast<float>(width);
    m_height = static_cast<float>(height);
    OnViewPortChange();
}

void OpenGLCamera::OnFrustumChange()
{
    Camera::OnFrustumChange();
    float nearPlane, farPlane, left, right, top, bottom;
    GetFrustum(nearPlane, farPlane, left, right, top, bottom);
    glMatrixMode(GL_PROJECTION);
    // glFrustum multiplies the current matrix, so without the reset each change would pile onto
    // the last projection.
    glLoadIdentity();
    glFrustum(left, right, bottom, top, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
}

void OpenGLCamera::OnViewPortChange()
{
    float left, right, top, bottom;
    GetViewPort(left, right, top, bottom);
    // Fractions count from the lower left: at 640 by 480, left 0.5, right 1, bottom 0.5 and top 1
    // give origin 320, 240 and size 320 by 240.
    glViewport(static_cast<GLint>(m_width * left), static_cast<GLint>(m_height * bottom),
               static_cast<GLsizei>(m_width * (right - left)), static_cast<GLsizei>(m_height * (top - bottom)));
}

void OpenGLCamera::Load(Stream& stream, StreamLink& link)
{
    Camera::Load(stream, link);
    stream.Read(m_width);
    stream.Read(m_height);
}

void OpenGLCamera::Save(Stream& stream) const
{
    Camera::Save(stream);
    stream.Write(m_width);
    stream.Write(m_height);
}

// The 8 bytes are the two floats Save adds; a field added there must be counted here and read in
// the same order in Load.
std::int32_t OpenGLCamera::GetDiskUsed() const { return Camera::GetDiskUsed() + 8; }

std::int32_t OpenGLCamera::GetMemoryUsed() const { return MemoryAs<OpenGLCamera>(); }

std::unique_ptr<StringTree> OpenGLCamera::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<OpenGLCamera>(*this);
    auto tree = std::make_unique<StringTree>(1, 1, 1, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetChild(0, StringTree::Collapsed<Camera>(*this));
    return tree;
}

}  // namespace Vesk
