/*
 * Turns OpenGL calls made through the Gl2DApi table into lines of text that tests compare with
 * expected strings. Constructing a GlRecorder empties the call list and installs the recording
 * table through SetGl2D; from then on each table entry formats its arguments and Note appends one
 * line. The reading methods look at that same list, and the destructor uninstalls the table and
 * empties the list again. The list belongs to the process and not to an object, so two recorders
 * alive at once would share it and clear each other's lines.
 */
#include "tests/plugins/effects2d/GlRecorder.h"

#include <cstdio>

namespace effects2d_test {

namespace {

std::vector<std::string> g_calls;

std::string Num(double v)
{
    // %g keeps six significant digits, so the float 0.2f is written "0.2" and not 0.200000003. A
    // negative zero keeps its sign and becomes "-0".
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

template <class... T>
void Note(const char* name, const T&... args)
{
    std::string line = std::string(name) + "(";
    // The fold runs left to right, and the flag leaves out the comma before the first argument:
    // two arguments give "Name(a,b)", none give "Name()".
    bool first = true;
    ((line += (first ? "" : ","), line += args, first = false), ...);
    g_calls.push_back(line + ")");
}

std::string E(GLenum v) { return Hex(v); }
std::string F(double v) { return Num(v); }
std::string I(long long v) { return std::to_string(v); }

// The entries are matched to Gl2DApi by position alone. Swapping two with the same signature, such
// as Enable and Disable, would still compile and record the wrong names.
const Gl2DApi kRecorder = {
    [](GLenum c) { Note("Enable", E(c)); },
    [](GLenum c) { Note("Disable", E(c)); },
    [](GLclampf r, GLclampf g, GLclampf b, GLclampf a) { Note("ClearColor", F(r), F(g), F(b), F(a)); },
    [](GLclampd d) { Note("ClearDepth", F(d)); },
    [](GLint s) { Note("ClearStencil", I(s)); },
    [](GLbitfield m) { Note("Clear", E(m)); },
    [](GLboolean r, GLboolean g, GLboolean b, GLboolean a) { Note("ColorMask", I(r), I(g), I(b), I(a)); },
    [](GLenum m) { Note("ShadeModel", E(m)); },
    [](GLenum s, GLenum d) { Note("BlendFunc", E(s), E(d)); },
    [](GLenum f, GLclampf r) { Note("AlphaFunc", E(f), F(r)); },
    [](GLenum f) { Note("DepthFunc", E(f)); },
    [](GLboolean m) { Note("DepthMask", I(m)); },
    [](GLenum f, GLint r, GLuint m) { Note("StencilFunc", E(f), I(r), E(m)); },
    [](GLenum a, GLenum b, GLenum c) { Note("StencilOp", E(a), E(b), E(c)); },
    [](GLenum m) { Note("LogicOp", E(m)); },
    [](GLenum f) { Note("CullFace", E(f)); },
    [](GLenum f) { Note("FrontFace", E(f)); },
    [](GLfloat f, GLfloat u) { Note("PolygonOffset", F(f), F(u)); },
    [](GLfloat w) { Note("LineWidth", F(w)); },
    [](GLfloat s) { Note("PointSize", F(s)); },
    [](GLint f, GLushort p) { Note("LineStipple", I(f), E(p)); },
    [](GLenum n, const GLfloat* v) { Note("LightModelfv", E(n), F(v[0]), F(v[1]), F(v[2]), F(v[3])); },
    [](GLenum f, GLenum m) { Note("PolygonMode", E(f), E(m)); },
    [](GLenum t, GLenum m) { Note("Hint", E(t), E(m)); },
    [](GLfloat a, GLfloat x, GLfloat y, GLfloat z) { Note("Rotatef", F(a), F(x), F(y), F(z)); },
    [](GLfloat x, GLfloat y, GLfloat z) { Note("Translatef", F(x), F(y), F(z)); },
    [](GLfloat x, GLfloat y, GLfloat z) { Note("Scalef", F(x), F(y), F(z)); },
    [](const GLfloat* v) { Note("Color4fv", F(v[0]), F(v[1]), F(v[2]), F(v[3])); },
    [](GLenum m) { Note("Begin", E(m)); },
    [] { Note("End"); },
    [](GLfloat x, GLfloat y, GLfloat z) { Note("Normal3f", F(x), F(y), F(z)); },
    [](GLfloat s, GLfloat t) { Note("TexCoord2f", F(s), F(t)); },
    [](GLfloat x, GLfloat y) { Note("Vertex2f", F(x), F(y)); },
    [](GLfloat x, GLfloat y, GLfloat z) { Note("Vertex3f", F(x), F(y), F(z)); },
    [](GLdouble x, GLdouble y, GLdouble z) { Note("Vertex3d", F(x), F(y), F(z)); },
};

} // namespace

std::string Hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

GlRecorder::GlRecorder()
{
    g_calls.clear();
    SetGl2D(&kRecorder);
}

GlRecorder::~GlRecorder()
{
    SetGl2D(nullptr);
    g_calls.clear();
}

const std::vector<std::string>& GlRecorder::calls() const
{
    // This is a view of the live list: clear() or the recorder's end empties it, so lines needed
    // for longer must be copied.
    return g_calls;
}

void GlRecorder::clear()
{
    g_calls.clear();
}

int GlRecorder::count(const std::string& prefix) const
{
    int n = 0;
    // rfind with position 0 can match only at the start of the line, and the comparison adds 1 or
    // 0. An empty prefix counts every call.
    for (const std::string& call : g_calls)
        n += call.rfind(prefix, 0) == 0;
    return n;
}

} // namespace effects2d_test
