/*
 * Decides when a tip shows, using only ids and times passed in. Both relay and tick compare the
 * tool under the pointer with the remembered one, and a change restarts the cycle of waiting,
 * shown and spent. Leaving the tool is the only way out of spent.
 */
#include "platform/dialog/Tooltips.h"

#include <algorithm>

namespace platform {

bool IsRelayed(uint32_t message)
{
    return message >= kMouseMove && message <= kRightUp && message != kLeftDoubleClick;
}

bool Tooltips::is_tool(int id) const
{
    return std::find(m_tools.begin(), m_tools.end(), id) != m_tools.end();
}

void Tooltips::enter(int pointer, uint32_t now)
{
    m_hover = is_tool(pointer) ? pointer : kNone;
    m_since = now;
    m_shown = m_spent = false;
}

void Tooltips::relay(uint32_t message, int pointer, uint32_t now)
{
    if (!IsRelayed(message))
        return;
    if ((is_tool(pointer) ? pointer : kNone) != m_hover) {
        enter(pointer, now);
        return;
    }
    if (message == kMouseMove) {
        // The pointer must rest: a move before the tip shows starts the delay again.
        if (!m_shown)
            m_since = now;
        return;
    }
    m_shown = false;
    m_spent = true;
}

bool Tooltips::tick(int pointer, uint32_t now)
{
    if ((is_tool(pointer) ? pointer : kNone) != m_hover)
        enter(pointer, now);
    if (m_hover == kNone || m_spent)
        return false;
    if (m_shown) {
        // Unsigned subtraction keeps the elapsed time right when the millisecond counter wraps
        // around.
        if (now - m_since >= kPopDelay) {
            m_shown = false;
            m_spent = true;
        }
        return false;
    }
    if (now - m_since < kInitialDelay)
        return false;
    m_shown = true;
    // From here the same field times how long the tip has stood.
    m_since = now;
    return true;
}

void Tooltips::withdraw()
{
    m_shown = false;
    m_spent = true;
}

} // namespace platform
