#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// The mouse messages a dialog's hook hands to its tooltip window.
enum MouseMessage : uint32_t {
    kMouseMove = 0x200,
    kLeftDown = 0x201,
    kLeftUp = 0x202,
    kLeftDoubleClick = 0x203,
    kRightDown = 0x204,
    kRightUp = 0x205,
};

// The hook relays the moves and button messages of the dialog's children, except the double
// click.
bool IsRelayed(uint32_t message);

// A tooltip window that always tips (even in an inactive window), apart from its drawing: its
// tools are controls named by id, and relayed mouse messages decide when a tip shows. A tip shows
// once the pointer has rested on a tool for the initial delay and hides when the pointer leaves
// the tool, a button is pressed or released on it, or the tip has stood for the pop delay; it
// then shows again only after the pointer has left the tool.
class Tooltips
{
public:
    static constexpr uint32_t kInitialDelay = 500; // milliseconds
    static constexpr uint32_t kPopDelay = 5000;
    static constexpr int kNone = -1;

    void add_tool(int id) { m_tools.push_back(id); }
    bool is_tool(int id) const;

    // A relayed message; pointer is the child under the pointer (kNone for none), now the time.
    void relay(uint32_t message, int pointer, uint32_t now);
    // The window's own timer, with the child now under the pointer. True when a tip has just
    // become due: the moment to ask for its text.
    bool tick(int pointer, uint32_t now);
    // The tool whose tip shows, or kNone.
    int showing() const { return m_shown ? m_hover : kNone; }
    // No text came for the tip that was due: nothing shows until the pointer moves to another tool.
    void withdraw();

private:
    void enter(int pointer, uint32_t now);

    std::vector<int> m_tools;
    int m_hover = kNone;     // the tool the pointer rests on
    uint32_t m_since = 0;    // since when it rests, or since when its tip shows
    bool m_shown = false;
    bool m_spent = false;    // the tool's tip has shown or been dismissed
};

} // namespace platform
