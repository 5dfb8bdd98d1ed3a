#pragma once
// A recording stand-in for the 2D effects' OpenGL table: every call becomes one line of text,
// e.g. "Enable(0xB71)" or "Vertex3f(1,0,-5)". Enums in hex, numbers as %g.

#include "plugins/effects2d/Gl2D.h"

#include <string>
#include <vector>

namespace effects2d_test {

class GlRecorder
{
public:
    GlRecorder();
    ~GlRecorder();
    GlRecorder(const GlRecorder&) = delete;
    GlRecorder& operator=(const GlRecorder&) = delete;

    const std::vector<std::string>& calls() const;
    void clear();
    // How many calls start with the prefix, e.g. "Begin(0x8)".
    int count(const std::string& prefix) const;
};

// An enum the way the recorder writes it.
std::string Hex(unsigned value);

} // namespace effects2d_test
