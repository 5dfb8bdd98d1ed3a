#include "foundation/ClodBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <queue>
#include <tuple>
#include <utility>

namespace Vesk {

namespace {

using Triangle = std::array<std::int32_t, 3>;
constexpr double kIllegal = std::numeric_limits<double>::infinity();
// Boundary edges hold their place through planes at right angles to their triangles, weighted
// this much more than a triangle's own plane, per squared edge length.
constexpr double kBoundaryWeight = 10.0;

struct Point {
    double x, y, z;
    Point(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}
    Point(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    Point operator-(const Point& o) const { return {x - o.x, y - o.y, z - o.z}; }
    double Dot(const Point& o) const { return x * o.x + y * o.y + z * o.z; }
    Point Cross(const Point& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
};

// The sum of w (n.p + d)^2 over planes, as a symmetric 4 x 4 matrix in its ten distinct entries.
struct Quadric {
    double q[10] = {};

    void AddPlane(const Point& n, double d, double w)
    {
        const double p[4] = {n.x, n.y, n.z, d};
        int k = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = i; j < 4; ++j) q[k++] += w * p[i] * p[j];
    }
    Quadric& operator+=(const Quadric& o)
    {
        for (int i = 0; i < 10; ++i) q[i] += o.q[i];
        return *this;
    }
    double Evaluate(const Point& v) const
    {
        const double p[4] = {v.x, v.y, v.z, 1.0};
        double sum = 0.0;
        int k = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = i; j < 4; ++j) sum += (i == j ? 1.0 : 2.0) * q[k++] * p[i] * p[j];
        return std::max(sum, 0.0);  // rounding may leave a planar fit a hair below 0
    }
};

struct Step {
    std::int32_t thrown, kept;
    std::vector<std::int32_t> removed;  // triangles
    double error;
};

// Ties in error go to the shorter edge, then to the lower vertex numbers, so the order is fixed.
struct Candidate {
    double error, length;
    std::int32_t thrown, kept;
    std::uint32_t thrownStamp, keptStamp;
    bool operator>(const Candidate& o) const
    {
        return std::tie(error, length, thrown, kept) > std::tie(o.error, o.length, o.thrown, o.kept);
    }
};

bool Has(const Triangle& t, std::int32_t v) { return t[0] == v || t[1] == v || t[2] == v; }

// Half-edge collapses on a working copy of the triangles, least error first, while any is legal.
class Collapser {
public:
    Collapser(std::int32_t triangles, std::int32_t vertices, const Vector3* positions, const std::int32_t* indices)
        : m_positions(positions), m_triangles(static_cast<std::size_t>(triangles)),
          m_around(static_cast<std::size_t>(vertices)), m_locked(static_cast<std::size_t>(vertices), 0),
          m_boundary(static_cast<std::size_t>(vertices), 0), m_quadrics(static_cast<std::size_t>(vertices)),
          m_stamps(static_cast<std::size_t>(vertices), 0)
    {
        for (std::size_t t = 0; t < m_triangles.size(); ++t) {
            Triangle& tri = m_triangles[t];
            for (int i = 0; i < 3; ++i) tri[i] = indices[3 * t + static_cast<std::size_t>(i)];
            // A triangle with a repeated vertex is left as it is, and so are its vertices.
            if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2]) {
                for (std::int32_t v : tri) m_locked[static_cast<std::size_t>(v)] = 1;
                continue;
            }
            for (std::int32_t v : tri) m_around[static_cast<std::size_t>(v)].push_back(static_cast<std::int32_t>(t));
            ++m_live;
        }
        for (std::int32_t v = 0; v < vertices; ++v) Classify(v);
        AddQuadrics();
    }

    std::vector<Step> Run()
    {
        for (std::int32_t a = 0; a < static_cast<std::int32_t>(m_around.size()); ++a)
            for (std::int32_t b : Neighbours(a)) Push(a, b);
        std::vector<Step> steps;
        while (!m_queue.empty()) {
            const Candidate c = m_queue.top();
            m_queue.pop();
            if (c.thrownStamp != Stamp(c.thrown) || c.keptStamp != Stamp(c.kept)) continue;
            // Unchanged neighbourhoods keep a collapse legal, except for the triangles left overall.
            if (Error(c.thrown, c.kept) == kIllegal) continue;
            steps.push_back({c.thrown, c.kept, {}, c.error});
            Collapse(c.thrown, c.kept, steps.back());
        }
        return steps;
    }

private:
    std::vector<std::int32_t>& Around(std::int32_t v) { return m_around[static_cast<std::size_t>(v)]; }
    const std::vector<std::int32_t>& Around(std::int32_t v) const { return m_around[static_cast<std::size_t>(v)]; }
    const Triangle& Tri(std::int32_t t) const { return m_triangles[static_cast<std::size_t>(t)]; }
    Point At(std::int32_t v) const { return m_positions[v]; }
    std::uint32_t& Stamp(std::int32_t v) { return m_stamps[static_cast<std::size_t>(v)]; }

    Point Normal(const Triangle& t) const { return (At(t[1]) - At(t[0])).Cross(At(t[2]) - At(t[0])); }

    std::vector<std::int32_t> Neighbours(std::int32_t a) const
    {
        std::vector<std::int32_t> out;
        for (std::int32_t t : Around(a))
            for (std::int32_t v : Tri(t))
                if (v != a) out.push_back(v);
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }

    // A vertex may be thrown only where its triangles make one disc, or one half-disc on the
    // boundary: an edge of three triangles, two fans meeting at a point or a boundary that passes
    // twice lock it.
    void Classify(std::int32_t u)
    {
        const std::vector<std::int32_t>& fan = Around(u);
        if (fan.empty()) {
            m_locked[static_cast<std::size_t>(u)] = 1;
            return;
        }
        std::vector<std::int32_t> ends;
        for (std::int32_t t : fan)
            for (std::int32_t v : Tri(t))
                if (v != u) ends.push_back(v);
        std::sort(ends.begin(), ends.end());
        int boundaryEdges = 0;
        for (std::size_t i = 0; i < ends.size();) {
            std::size_t j = i;
            while (j < ends.size() && ends[j] == ends[i]) ++j;
            if (j - i > 2) m_locked[static_cast<std::size_t>(u)] = 1;
            if (j - i == 1) ++boundaryEdges;
            i = j;
        }
        if (boundaryEdges != 0 && boundaryEdges != 2) m_locked[static_cast<std::size_t>(u)] = 1;
        m_boundary[static_cast<std::size_t>(u)] = boundaryEdges == 2;

        // One fan: every triangle reached from the first across the edges at u.
        std::vector<char> seen(fan.size(), 0);
        std::vector<std::size_t> open{0};
        seen[0] = 1;
        std::size_t reached = 1;
        while (!open.empty()) {
            const Triangle& a = Tri(fan[open.back()]);
            open.pop_back();
            for (std::size_t k = 0; k < fan.size(); ++k) {
                if (seen[k]) continue;
                const Triangle& b = Tri(fan[k]);
                const bool shareEdge = std::any_of(a.begin(), a.end(), [&](std::int32_t v) { return v != u && Has(b, v); });
                if (shareEdge) seen[k] = 1, ++reached, open.push_back(k);
            }
        }
        if (reached != fan.size()) m_locked[static_cast<std::size_t>(u)] = 1;
    }

    // Each vertex starts with the planes of its triangles, weighted by area, and with the planes
    // that hold its boundary edges in place.
    void AddQuadrics()
    {
        for (std::size_t t = 0; t < m_triangles.size(); ++t) {
            const Triangle& tri = m_triangles[t];
            if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2]) continue;
            const Point n = Normal(tri);
            const double twiceArea = std::sqrt(n.Dot(n));
            if (twiceArea == 0.0) continue;
            const Point unit{n.x / twiceArea, n.y / twiceArea, n.z / twiceArea};
            Quadric face;
            face.AddPlane(unit, -unit.Dot(At(tri[0])), twiceArea / 2);
            for (std::int32_t v : tri) m_quadrics[static_cast<std::size_t>(v)] += face;
            for (int e = 0; e < 3; ++e) {
                const std::int32_t a = tri[e], b = tri[(e + 1) % 3];
                if (Shared(a, b).size() != 1) continue;
                const Point edge = At(b) - At(a);
                Point side = edge.Cross(unit);
                const double length = std::sqrt(side.Dot(side));
                if (length == 0.0) continue;
                side = {side.x / length, side.y / length, side.z / length};
                Quadric hold;
                hold.AddPlane(side, -side.Dot(At(a)), kBoundaryWeight * edge.Dot(edge));
                m_quadrics[static_cast<std::size_t>(a)] += hold;
                m_quadrics[static_cast<std::size_t>(b)] += hold;
            }
        }
    }

    std::vector<std::int32_t> Shared(std::int32_t u, std::int32_t v) const
    {
        std::vector<std::int32_t> out;
        for (std::int32_t t : Around(u))
            if (Has(Tri(t), v)) out.push_back(t);
        return out;
    }

    // The error of throwing u onto v, or kIllegal. A legal collapse keeps the surface a manifold
    // with at least one triangle, creates no triangle twice and turns no triangle over.
    double Error(std::int32_t u, std::int32_t v) const
    {
        if (m_locked[static_cast<std::size_t>(u)]) return kIllegal;
        const std::vector<std::int32_t> shared = Shared(u, v);
        const std::size_t wanted = m_boundary[static_cast<std::size_t>(u)] ? 1 : 2;  // a boundary vertex moves along the boundary
        if (shared.size() != wanted || m_live <= static_cast<std::int32_t>(shared.size())) return kIllegal;

        // The link condition: u and v have no common neighbour but the far corners of their triangles.
        std::vector<std::int32_t> corners;
        for (std::int32_t t : shared)
            for (std::int32_t w : Tri(t))
                if (w != u && w != v) corners.push_back(w);
        std::sort(corners.begin(), corners.end());
        const std::vector<std::int32_t> nu = Neighbours(u), nv = Neighbours(v);
        std::vector<std::int32_t> common;
        std::set_intersection(nu.begin(), nu.end(), nv.begin(), nv.end(), std::back_inserter(common));
        if (common != corners) return kIllegal;

        std::vector<Triangle> moved;
        for (std::int32_t t : Around(u)) {
            if (Has(Tri(t), v)) continue;
            Triangle after = Tri(t);
            for (std::int32_t& w : after)
                if (w == u) w = v;
            if (Normal(Tri(t)).Dot(Normal(after)) <= 0.0) return kIllegal;
            std::sort(after.begin(), after.end());
            moved.push_back(after);
        }
        for (std::int32_t t : Around(v)) {
            if (Has(Tri(t), u)) continue;
            Triangle there = Tri(t);
            std::sort(there.begin(), there.end());
            if (std::find(moved.begin(), moved.end(), there) != moved.end()) return kIllegal;
        }
        std::sort(moved.begin(), moved.end());
        if (std::adjacent_find(moved.begin(), moved.end()) != moved.end()) return kIllegal;

        Quadric sum = m_quadrics[static_cast<std::size_t>(u)];
        sum += m_quadrics[static_cast<std::size_t>(v)];
        return sum.Evaluate(At(v));
    }

    void Push(std::int32_t u, std::int32_t v)
    {
        const double error = Error(u, v);
        if (error == kIllegal) return;
        const Point d = At(u) - At(v);
        m_queue.push({error, d.Dot(d), u, v, Stamp(u), Stamp(v)});
    }

    void Collapse(std::int32_t u, std::int32_t v, Step& step)
    {
        for (std::int32_t t : std::vector<std::int32_t>(Around(u))) {
            Triangle& tri = m_triangles[static_cast<std::size_t>(t)];
            if (!Has(tri, v)) {
                for (std::int32_t& w : tri)
                    if (w == u) w = v;
                Around(v).push_back(t);
                continue;
            }
            for (std::int32_t w : tri) {
                std::vector<std::int32_t>& list = Around(w);
                list.erase(std::remove(list.begin(), list.end(), t), list.end());
            }
            step.removed.push_back(t);
            --m_live;
        }
        Around(u).clear();
        m_quadrics[static_cast<std::size_t>(v)] += m_quadrics[static_cast<std::size_t>(u)];
        std::sort(step.removed.begin(), step.removed.end());

        // Every collapse whose legality or error may have changed is weighed again.
        std::vector<std::int32_t> touched = Neighbours(v);
        touched.push_back(v);
        ++Stamp(u);
        for (std::int32_t a : touched) ++Stamp(a);
        std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
        for (std::int32_t a : touched)
            for (std::int32_t b : Neighbours(a)) pairs.insert(pairs.end(), {{a, b}, {b, a}});
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        for (const auto& [a, b] : pairs) Push(a, b);
    }

    const Vector3* m_positions;
    std::vector<Triangle> m_triangles;
    std::vector<std::vector<std::int32_t>> m_around;  // the live triangles at each vertex
    std::vector<char> m_locked, m_boundary;
    std::vector<Quadric> m_quadrics;
    std::vector<std::uint32_t> m_stamps;  // bumped whenever a vertex's neighbourhood changes
    std::int32_t m_live = 0;
    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<>> m_queue;
};

bool Readable(std::int32_t triangles, std::int32_t vertices, const Vector3* positions, const std::int32_t* indices)
{
    if (!positions || !indices || triangles <= 0 || vertices <= 0 ||
        triangles > std::numeric_limits<std::int32_t>::max() / 3)
        return false;
    return std::all_of(indices, indices + 3 * triangles, [&](std::int32_t i) { return i >= 0 && i < vertices; });
}

// data[i] = old data[order[i]].
template <class T>
void Permute(T* data, const std::vector<std::int32_t>& order)
{
    if (!data) return;
    const std::vector<T> old(data, data + order.size());
    for (std::size_t i = 0; i < order.size(); ++i) data[i] = old[static_cast<std::size_t>(order[i])];
}

}  // namespace

ClodBuilder::ClodBuilder(std::int32_t triangleQuantity, std::int32_t vertexQuantity, Vector3* vertices,
                         Vector3* normals, ColorRGB* colors, Vector2* uv0, std::int32_t* indices)
{
    LodCollapseRecord full;
    full.vertexQuantity = vertexQuantity;
    full.triangleQuantity = triangleQuantity;
    m_records.push_back(std::move(full));
    m_errors.push_back(0.0);
    if (!Readable(triangleQuantity, vertexQuantity, vertices, indices)) return;
    const std::vector<Step> steps = Collapser(triangleQuantity, vertexQuantity, vertices, indices).Run();
    if (steps.empty()) return;

    // Vertices: those never thrown, then the thrown ones, the last thrown first.
    const auto vq = static_cast<std::size_t>(vertexQuantity), tq = static_cast<std::size_t>(triangleQuantity);
    std::vector<char> thrown(vq, 0);
    for (const Step& s : steps) thrown[static_cast<std::size_t>(s.thrown)] = 1;
    std::vector<std::int32_t> order;
    for (std::size_t v = 0; v < vq; ++v)
        if (!thrown[v]) order.push_back(static_cast<std::int32_t>(v));
    for (auto s = steps.rbegin(); s != steps.rend(); ++s) order.push_back(s->thrown);
    std::vector<std::int32_t> renumber(vq);
    for (std::size_t i = 0; i < vq; ++i) renumber[static_cast<std::size_t>(order[i])] = static_cast<std::int32_t>(i);
    Permute(vertices, order);
    Permute(normals, order);
    Permute(colors, order);
    Permute(uv0, order);

    // Triangles likewise: those never removed, then the removed ones, the last removed first.
    std::vector<char> removed(tq, 0);
    for (const Step& s : steps)
        for (std::int32_t t : s.removed) removed[static_cast<std::size_t>(t)] = 1;
    std::vector<std::int32_t> triangleOrder;
    for (std::size_t t = 0; t < tq; ++t)
        if (!removed[t]) triangleOrder.push_back(static_cast<std::int32_t>(t));
    for (auto s = steps.rbegin(); s != steps.rend(); ++s)
        triangleOrder.insert(triangleOrder.end(), s->removed.begin(), s->removed.end());
    const std::vector<std::int32_t> original(indices, indices + 3 * tq);
    for (std::size_t j = 0; j < tq; ++j)
        for (std::size_t i = 0; i < 3; ++i)
            indices[3 * j + i] = renumber[static_cast<std::size_t>(original[3 * static_cast<std::size_t>(triangleOrder[j]) + i])];

    // Replaying the collapses on the renumbered list gives each record's positions: those of the
    // thrown vertex among the triangles still in use. Positions that leave use never return.
    std::vector<std::vector<std::int32_t>> holding(vq);
    for (std::int32_t p = 0; p < 3 * triangleQuantity; ++p) holding[static_cast<std::size_t>(indices[p])].push_back(p);
    std::int32_t vertexCount = vertexQuantity, triangleCount = triangleQuantity;
    for (const Step& s : steps) {
        LodCollapseRecord record;
        record.keep = renumber[static_cast<std::size_t>(s.kept)];
        record.throwAway = renumber[static_cast<std::size_t>(s.thrown)];
        record.vertexQuantity = --vertexCount;
        record.triangleQuantity = triangleCount -= static_cast<std::int32_t>(s.removed.size());
        std::vector<std::int32_t>& kept = holding[static_cast<std::size_t>(record.keep)];
        for (std::int32_t p : holding[static_cast<std::size_t>(record.throwAway)]) {
            if (p >= 3 * triangleCount) continue;
            record.indices.push_back(p);
            kept.push_back(p);
        }
        holding[static_cast<std::size_t>(record.throwAway)].clear();
        std::sort(record.indices.begin(), record.indices.end());
        m_records.push_back(std::move(record));
        m_errors.push_back(s.error);
    }
}

}  // namespace Vesk
