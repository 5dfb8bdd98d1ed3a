#pragma once
// The camera kind of the OpenGL renderer: its frustum becomes the OpenGL projection and its
// viewport fractions, times the pixel size of the surface it maps onto, the OpenGL viewport.

#include "engine/core/Camera.h"

#include <cstdint>

namespace Vesk {

class OpenGLCamera : public Camera {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    OpenGLCamera() = default;
    // Stores the size, then sets the projection, the viewport and the view at once.
    OpenGLCamera(float width, float height);

    void Load(Stream& stream, StreamLink& link) override;
    void Save(Stream& stream) const override;
    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;
    std::int32_t GetDiskUsed() const override;

    // Keeps the new size and sets the viewport from it.
    void OnResize(std::int32_t width, std::int32_t height) override;
    // Replaces the projection by the frustum's; the model-view matrix is current afterwards.
    void OnFrustumChange() override;
    // Each viewport value truncated toward zero to whole pixels.
    void OnViewPortChange() override;

    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }

protected:
    ~OpenGLCamera() override = default;

private:
    float m_width = 0.0f;
    float m_height = 0.0f;
};

}  // namespace Vesk
