/*
 * Takes one window through its frames: init replaces the window and sizes the viewport,
 * begin_frame sizes it again and resets the matrices, and present swaps the buffers. The frame
 * methods do nothing while there is no window, so after a failed init the run of calls has no
 * effect.
 */
#include "kit/gl/GraphicsDeviceC.h"

#include "kit/gl/GLStateStack.h"

#include <SDL_opengl.h>

GraphicsDeviceC::~GraphicsDeviceC()
{
    delete m_window;
}

void* GraphicsDeviceC::query_interface(ClassKindC kind)
{
    return kind == CLASS_KIND_VIEWPORT ? &m_viewport : nullptr;
}

int32_t GraphicsDeviceC::get_state() const
{
    return m_window ? DEVICE_STATE_READY : DEVICE_STATE_NONE;
}

bool GraphicsDeviceC::init(void* /*instance*/, DeviceWindowC* /*parent*/, int32_t /*child_id*/, int32_t mode,
                           int32_t width, int32_t height, int32_t depth, DocumentInitC* /*document*/)
{
    // The old window goes first and the push count with it, because pushed state lives in the
    // context that was current then. If create fails, m_window is null and get_state answers
    // DEVICE_STATE_NONE.
    delete m_window;
    m_pushed = 0;
    m_window = DeviceWindowC::create(mode, width, height, depth);
    if (!m_window)
        return false;
    fit_viewport_to_window();
    return true;
}

// Each frame reads the size again: the drawable can change size while the show runs.
void GraphicsDeviceC::fit_viewport_to_window()
{
    int width, height;
    m_window->get_size(width, height);
    m_viewport.set_window_size(width, height);
}

bool GraphicsDeviceC::make_current()
{
    return m_window && m_window->make_current();
}

void GraphicsDeviceC::begin_frame()
{
    if (!m_window)
        return;
    fit_viewport_to_window();
    const PixelRectC view = m_viewport.get_view_pixels();
    glViewport(view.x, view.y, view.width, view.height);
    glDisable(GL_SCISSOR_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void GraphicsDeviceC::clear(uint32_t flags, const RgbaC& color, float depth, int32_t stencil)
{
    if (!m_window)
        return;
    GLbitfield mask = 0;
    // glClear obeys the scissor test and the write masks, so each mask is opened before its buffer
    // is cleared. They stay open afterwards.
    glDisable(GL_SCISSOR_TEST);
    if (flags & DEVICE_CLEAR_COLOR) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(color.r, color.g, color.b, color.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & DEVICE_CLEAR_DEPTH) {
        glDepthMask(GL_TRUE);
        glClearDepth(depth);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & DEVICE_CLEAR_STENCIL) {
        glStencilMask(~0u);
        glClearStencil(stencil);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask)
        glClear(mask);
}

void GraphicsDeviceC::push_state()
{
    if (!m_window)
        return;
    push_gl_state(GL_CLIENT_ALL_ATTRIB_BITS);
    ++m_pushed;
}

void GraphicsDeviceC::pop_state()
{
    // A pop without a matching push is ignored, since popping an empty attribute stack is an
    // OpenGL error.
    if (!m_window || m_pushed == 0)
        return;
    --m_pushed;
    pop_gl_state();
}

// Nothing is left to finish before the buffers swap.
void GraphicsDeviceC::end_frame() {}

void GraphicsDeviceC::present()
{
    if (m_window)
        m_window->swap_buffers();
}
