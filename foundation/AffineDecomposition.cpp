#include "foundation/AffineDecomposition.h"

#include <array>
#include <cmath>
#include <utility>

// Polar matrix decomposition after Shoemake (Graphics Gems IV): the 3x3 part of A is split into
// an orthogonal Q and a symmetric stretch S by Newton iteration, S into U K U^T by Jacobi
// rotations, and U is turned to the equivalent axis order closest to the identity.

namespace Vesk {

namespace {

constexpr double PolarTolerance = 1.0e-6;
// Newton's iteration converges quadratically, within a handful of steps; the cap only guards
// against an iterate that dithers at the tolerance forever.
constexpr int MaxPolarIterations = 100;
constexpr double SqrtHalf = 0.7071067811865475244;

enum { X = 0, Y = 1, Z = 2, W = 3 };

// The polar step works in double. A float matrix of rank 1 or 2 seldom comes out exactly
// singular: the products of its float elements are exact in double, so its adjugate is its own
// there, where in float it is rounding noise that a Newton step amplifies into a wrong Q.
using Vec3d = std::array<double, 3>;

struct Mat3d {
    double m[3][3] = {};

    static Mat3d Identity() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }
    static Mat3d Of(const Matrix3& a)
    {
        Mat3d d;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) d.m[r][c] = a.m[r][c];
        return d;
    }
    Matrix3 ToFloat() const
    {
        Matrix3 f;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) f.m[r][c] = static_cast<float>(m[r][c]);
        return f;
    }
    Vec3d Row(int r) const { return {m[r][0], m[r][1], m[r][2]}; }
    Vec3d Column(int c) const { return {m[0][c], m[1][c], m[2][c]}; }
    Mat3d Transpose() const
    {
        Mat3d t;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) t.m[c][r] = m[r][c];
        return t;
    }
    Mat3d operator*(const Mat3d& b) const
    {
        Mat3d p;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) p.m[r][c] = m[r][0] * b.m[0][c] + m[r][1] * b.m[1][c] + m[r][2] * b.m[2][c];
        return p;
    }
};

double Dot(const Vec3d& a, const Vec3d& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vec3d Cross(const Vec3d& a, const Vec3d& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Largest column sum of absolute values.
double NormOne(const Mat3d& m)
{
    double best = 0.0;
    for (int c = 0; c < 3; ++c)
        best = std::fmax(best, std::fabs(m.m[0][c]) + std::fabs(m.m[1][c]) + std::fabs(m.m[2][c]));
    return best;
}

// Largest row sum of absolute values.
double NormInf(const Mat3d& m) { return NormOne(m.Transpose()); }

// Rows are the cross products of the other two rows: the cofactor matrix.
Mat3d AdjointTranspose(const Mat3d& m)
{
    Mat3d a;
    for (int r = 0; r < 3; ++r) {
        const Vec3d row = Cross(m.Row((r + 1) % 3), m.Row((r + 2) % 3));
        for (int c = 0; c < 3; ++c) a.m[r][c] = row[c];
    }
    return a;
}

// Column of the element with the largest magnitude; -1 for the zero matrix.
int FindMaxColumn(const Mat3d& m)
{
    double best = 0.0;
    int column = -1;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (std::fabs(m.m[r][c]) > best) {
                best = std::fabs(m.m[r][c]);
                column = c;
            }
    return column;
}

// Householder vector u with (I - u u^T) v along the z axis.
Vec3d MakeReflector(const Vec3d& v)
{
    const double s = std::sqrt(Dot(v, v));
    Vec3d u = v;
    u[2] = v[2] + (v[2] < 0.0 ? -s : s);
    const double k = std::sqrt(2.0 / Dot(u, u));
    return {u[0] * k, u[1] * k, u[2] * k};
}

// M := (I - u u^T) M
void ReflectColumns(Mat3d& m, const Vec3d& u)
{
    for (int c = 0; c < 3; ++c) {
        const double s = Dot(u, m.Column(c));
        for (int r = 0; r < 3; ++r) m.m[r][c] -= u[r] * s;
    }
}

// M := M (I - u u^T)
void ReflectRows(Mat3d& m, const Vec3d& u)
{
    for (int r = 0; r < 3; ++r) {
        const double s = Dot(u, m.Row(r));
        for (int c = 0; c < 3; ++c) m.m[r][c] -= u[c] * s;
    }
}

// The completions leave one direction of Q free: the one M maps to nothing (rank 2) or one of
// the two (rank 1). The published routines fix it to a reflection half of the time, which no
// quaternion can hold; the direction is turned instead, so Q is a rotation and S is the same.

// Orthogonal factor of a matrix of rank 1 or 0.
Mat3d OrthogonalRank1(Mat3d m)
{
    Mat3d q = Mat3d::Identity();
    const int column = FindMaxColumn(m);
    if (column < 0) return q;  // rank 0: any rotation serves
    const Vec3d v1 = MakeReflector(m.Column(column));
    ReflectColumns(m, v1);
    const Vec3d v2 = MakeReflector(m.Row(2));
    ReflectRows(m, v2);
    if (m.m[2][2] < 0.0) q.m[0][0] = q.m[2][2] = -1.0;
    ReflectColumns(q, v1);
    ReflectRows(q, v2);
    return q;
}

// Orthogonal factor of a matrix of rank 2 or less, from its adjoint transpose.
Mat3d OrthogonalRank2(Mat3d m, const Mat3d& adjointTranspose)
{
    const int column = FindMaxColumn(adjointTranspose);
    if (column < 0) return OrthogonalRank1(m);
    const Vec3d v1 = MakeReflector(adjointTranspose.Column(column));
    ReflectColumns(m, v1);
    const Vec3d v2 = MakeReflector(Cross(m.Row(0), m.Row(1)));
    ReflectRows(m, v2);
    const double w = m.m[0][0], x = m.m[0][1], y = m.m[1][0], z = m.m[1][1];
    Mat3d q = Mat3d::Identity();
    if (w * z > x * y) {
        const double c = z + w, s = y - x, d = std::sqrt(c * c + s * s);
        q.m[0][0] = q.m[1][1] = c / d;
        q.m[1][0] = s / d;
        q.m[0][1] = -s / d;
    } else {
        const double c = z - w, s = y + x, d = std::sqrt(c * c + s * s);
        q.m[1][1] = c / d;
        q.m[0][0] = -c / d;
        q.m[0][1] = q.m[1][0] = s / d;
        q.m[2][2] = -1.0;
    }
    ReflectColumns(q, v1);
    ReflectRows(q, v2);
    return q;
}

// M = Q S with Q orthogonal and S symmetric positive semi-definite; returns the determinant of
// the last iterate, 0 when a rank completion was needed.
double PolarDecompose(const Matrix3& a, Matrix3& q, Matrix3& s)
{
    const Mat3d m = Mat3d::Of(a);
    Mat3d mk = m.Transpose();
    double mOne = NormOne(mk);
    double mInf = NormInf(mk);
    double det = 0.0;
    for (int iteration = 0; iteration < MaxPolarIterations; ++iteration) {
        const Mat3d ak = AdjointTranspose(mk);
        det = Dot(mk.Row(0), ak.Row(0));
        if (det == 0.0) {
            mk = OrthogonalRank2(mk, ak);
            break;
        }
        const double gamma = std::sqrt(std::sqrt((NormOne(ak) * NormInf(ak)) / (mOne * mInf)) / std::fabs(det));
        const Mat3d previous = mk;
        Mat3d change;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                mk.m[r][c] = 0.5 * gamma * mk.m[r][c] + 0.5 / (gamma * det) * ak.m[r][c];
                change.m[r][c] = previous.m[r][c] - mk.m[r][c];
            }
        mOne = NormOne(mk);
        mInf = NormInf(mk);
        if (!(NormOne(change) > mOne * PolarTolerance)) break;
    }
    q = mk.Transpose().ToFloat();
    Mat3d stretch = mk * m;
    for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j) stretch.m[i][j] = stretch.m[j][i] = 0.5 * (stretch.m[i][j] + stretch.m[j][i]);
    s = stretch.ToFloat();
    return det;
}

Float4 QuatMul(const Float4& l, const Float4& r)
{
    return {l.w * r.x + l.x * r.w + l.y * r.z - l.z * r.y,
            l.w * r.y + l.y * r.w + l.z * r.x - l.x * r.z,
            l.w * r.z + l.z * r.w + l.x * r.y - l.y * r.x,
            l.w * r.w - l.x * r.x - l.y * r.y - l.z * r.z};
}

Float4 QuatConj(const Float4& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}

// S = U K U^T by cyclic Jacobi rotations in double; returns K's diagonal (w = 1).
Float4 SpectralDecompose(const Matrix3& s, Matrix3& u)
{
    static constexpr int next[3] = {Y, Z, X};
    u = Matrix3::Identity();
    double diag[3] = {s.m[X][X], s.m[Y][Y], s.m[Z][Z]};
    // offDiagonal[i] couples the two axes other than i.
    double off[3] = {s.m[Y][Z], s.m[Z][X], s.m[X][Y]};
    for (int sweep = 0; sweep < 20; ++sweep) {
        if (std::fabs(off[X]) + std::fabs(off[Y]) + std::fabs(off[Z]) == 0.0)
            break;
        for (int i = Z; i >= X; --i) {
            const int p = next[i];
            const int q = next[p];
            const double absOff = std::fabs(off[i]);
            if (!(absOff > 0.0))
                continue;
            const double h = diag[q] - diag[p];
            const double absH = std::fabs(h);
            double t;
            if (absH + 100.0 * absOff == absH) {
                t = off[i] / h;
            } else {
                const double theta = 0.5 * h / off[i];
                t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                if (theta < 0.0)
                    t = -t;
            }
            const double c = 1.0 / std::sqrt(t * t + 1.0);
            const double sn = t * c;
            const double tau = sn / (c + 1.0);
            const double ta = t * off[i];
            off[i] = 0.0;
            diag[p] -= ta;
            diag[q] += ta;
            const double offQ = off[q];
            off[q] -= sn * (off[p] + tau * off[q]);
            off[p] += sn * (offQ - tau * off[p]);
            for (int j = Z; j >= X; --j) {
                const double a = u.m[j][p];
                const double b = u.m[j][q];
                u.m[j][p] = static_cast<float>(a - sn * (b + tau * a));
                u.m[j][q] = static_cast<float>(b + sn * (a - tau * b));
            }
        }
    }
    return {static_cast<float>(diag[X]), static_cast<float>(diag[Y]), static_cast<float>(diag[Z]), 1.0f};
}

// Unit quaternion (x, y, z, w) of a rotation matrix. The matrices here are 3x3 blocks of 4x4
// matrices with 1 in the corner, so no rescaling by the corner element is needed.
Float4 QuatFromMatrix(const Matrix3& r)
{
    const auto& m = r.m;
    const double trace = static_cast<double>(m[X][X]) + m[Y][Y] + m[Z][Z];
    Float4 q;
    if (trace >= 0.0) {
        double s = std::sqrt(trace + 1.0);
        q.w = static_cast<float>(s * 0.5);
        s = 0.5 / s;
        q.x = static_cast<float>((m[Z][Y] - m[Y][Z]) * s);
        q.y = static_cast<float>((m[X][Z] - m[Z][X]) * s);
        q.z = static_cast<float>((m[Y][X] - m[X][Y]) * s);
        return q;
    }
    int i = X;
    if (m[Y][Y] > m[X][X])
        i = Y;
    if (m[Z][Z] > m[i][i])
        i = Z;
    const int j = (i + 1) % 3;
    const int k = (i + 2) % 3;
    double s = std::sqrt((m[i][i] - (m[j][j] + m[k][k])) + 1.0);
    float v[3];
    v[i] = static_cast<float>(s * 0.5);
    s = 0.5 / s;
    v[j] = static_cast<float>((m[i][j] + m[j][i]) * s);
    v[k] = static_cast<float>((m[k][i] + m[i][k]) * s);
    q.w = static_cast<float>((m[k][j] - m[j][k]) * s);
    q.x = v[X];
    q.y = v[Y];
    q.z = v[Z];
    return q;
}

// Among the rotations that give the same U K U^T (axis permutations and sign changes, with k
// permuted to match), the factor p that brings u closest to the identity; k is permuted in place.
Float4 Snuggle(Float4 q, Float4& k)
{
    float ka[4] = {k.x, k.y, k.z, 0.0f};
    auto cycle = [&ka](bool forward) {
        if (forward) {
            const float t = ka[0];
            ka[0] = ka[1];
            ka[1] = ka[2];
            ka[2] = t;
        } else {
            const float t = ka[2];
            ka[2] = ka[1];
            ka[1] = ka[0];
            ka[0] = t;
        }
    };
    int turn = -1;
    if (ka[X] == ka[Y])
        turn = ka[X] == ka[Z] ? W : Z;
    else if (ka[X] == ka[Z])
        turn = Y;
    else if (ka[Y] == ka[Z])
        turn = X;

    Float4 p;
    if (turn >= 0) {
        // Two or three equal factors: any rotation about the distinct axis (or any at all) keeps
        // the stretch, so only the distinct axis needs placing.
        const float h = static_cast<float>(SqrtHalf);
        const Float4 xToZ{0, h, 0, h};
        const Float4 yToZ{h, 0, 0, h};
        Float4 toZ{0, 0, 0, 1};
        switch (turn) {
        case X:
            toZ = xToZ;
            q = QuatMul(q, toZ);
            std::swap(ka[X], ka[Z]);
            break;
        case Y:
            toZ = yToZ;
            q = QuatMul(q, toZ);
            std::swap(ka[Y], ka[Z]);
            break;
        case Z:
            break;
        default:
            return QuatConj(q);
        }
        q = QuatConj(q);
        double mag[3] = {static_cast<double>(q.z) * q.z + static_cast<double>(q.w) * q.w - 0.5,
                         static_cast<double>(q.x) * q.z - static_cast<double>(q.y) * q.w,
                         static_cast<double>(q.y) * q.z + static_cast<double>(q.x) * q.w};
        bool negative[3];
        for (int i = 0; i < 3; ++i) {
            negative[i] = mag[i] < 0.0;
            if (negative[i])
                mag[i] = -mag[i];
        }
        int win;
        if (mag[0] > mag[1])
            win = mag[0] > mag[2] ? 0 : 2;
        else
            win = mag[1] > mag[2] ? 1 : 2;
        switch (win) {
        case 0:
            p = negative[0] ? Float4{1, 0, 0, 0} : Float4{0, 0, 0, 1};
            break;
        case 1:
            p = negative[1] ? Float4{0.5f, 0.5f, -0.5f, -0.5f} : Float4{0.5f, 0.5f, 0.5f, 0.5f};
            cycle(false);
            break;
        default:
            p = negative[2] ? Float4{-0.5f, 0.5f, -0.5f, -0.5f} : Float4{0.5f, 0.5f, 0.5f, -0.5f};
            cycle(true);
            break;
        }
        const Float4 qp = QuatMul(q, p);
        const double t = std::sqrt(mag[win] + 0.5);
        p = QuatMul(p, Float4{0, 0, static_cast<float>(-qp.z / t), static_cast<float>(qp.w / t)});
        p = QuatMul(toZ, QuatConj(p));
    } else {
        // All factors distinct: pick the nearest of the 24 axis permutations with signs.
        double qa[4] = {q.x, q.y, q.z, q.w};
        double pa[4] = {0, 0, 0, 0};
        bool negative[4];
        bool parity = false;
        for (int i = 0; i < 4; ++i) {
            negative[i] = qa[i] < 0.0;
            if (negative[i])
                qa[i] = -qa[i];
            parity ^= negative[i];
        }
        // hi and lo: the largest and second-largest components.
        int lo = qa[0] > qa[1] ? 0 : 1;
        int hi = qa[2] > qa[3] ? 2 : 3;
        if (qa[lo] > qa[hi]) {
            if (qa[lo ^ 1] > qa[hi]) {
                hi = lo;
                lo ^= 1;
            } else {
                std::swap(hi, lo);
            }
        } else if (qa[hi ^ 1] > qa[lo]) {
            lo = hi ^ 1;
        }
        auto sign = [&negative](int i, double v) { return negative[i] ? -v : v; };
        const double all = (qa[0] + qa[1] + qa[2] + qa[3]) * 0.5;
        const double two = (qa[hi] + qa[lo]) * SqrtHalf;
        const double big = qa[hi];
        if (all > two) {
            if (all > big) {
                for (int i = 0; i < 4; ++i)
                    pa[i] = sign(i, 0.5);
                cycle(parity);
            } else {
                pa[hi] = sign(hi, 1.0);
            }
        } else if (two > big) {
            pa[hi] = sign(hi, SqrtHalf);
            pa[lo] = sign(lo, SqrtHalf);
            if (lo > hi)
                std::swap(hi, lo);
            if (hi == W) {
                static constexpr int nextAxis[3] = {1, 2, 0};
                hi = nextAxis[lo];
                lo = 3 - hi - lo;
            }
            std::swap(ka[hi], ka[lo]);
        } else {
            pa[hi] = sign(hi, 1.0);
        }
        p = {static_cast<float>(-pa[0]), static_cast<float>(-pa[1]), static_cast<float>(-pa[2]),
             static_cast<float>(pa[3])};
    }
    k.x = ka[X];
    k.y = ka[Y];
    k.z = ka[Z];
    return p;
}

} // namespace

void DecomposeAffine(const Matrix4& a, AffineDecomposition& parts)
{
    parts.t = {a.m[X][W], a.m[Y][W], a.m[Z][W], 0.0f};
    Matrix3 q, s;
    if (PolarDecompose(a.GetUpper3x3(), q, s) < 0.0) {
        q = q * -1.0f;
        parts.f = -1.0f;
    } else {
        parts.f = 1.0f;
    }
    parts.q = QuatFromMatrix(q);
    Matrix3 u;
    parts.k = SpectralDecompose(s, u);
    parts.u = QuatFromMatrix(u);
    const Float4 p = Snuggle(parts.u, parts.k);
    parts.u = QuatMul(parts.u, p);
}

void InvertAffine(const AffineDecomposition& parts, AffineDecomposition& inverse)
{
    const AffineDecomposition in = parts;  // the two may be one object
    inverse.f = in.f;
    inverse.q = QuatConj(in.q);
    inverse.u = QuatMul(in.q, in.u);
    auto reciprocal = [](float v) { return v == 0.0f ? 0.0f : 1.0f / v; };
    inverse.k = {reciprocal(in.k.x), reciprocal(in.k.y), reciprocal(in.k.z), in.k.w};
    Float4 t{-in.t.x, -in.t.y, -in.t.z, 0.0f};
    t = QuatMul(QuatConj(inverse.u), QuatMul(t, inverse.u));
    t = {inverse.k.x * t.x, inverse.k.y * t.y, inverse.k.z * t.z, 0.0f};
    const Float4 p = QuatMul(inverse.q, inverse.u);
    t = QuatMul(p, QuatMul(t, QuatConj(p)));
    inverse.t = inverse.f > 0.0f ? t : Float4{-t.x, -t.y, -t.z, 0.0f};
}

} // namespace Vesk
