/*
 * Builds small scene graphs from the concrete test kinds, sets local transforms, attached states
 * or effects, runs an update and compares the result with values worked out by hand or composed
 * anew from the parts. Most transform tests are tables: a row gives the inputs and the expected
 * matrix, and SCOPED_TRACE names the row in a failure. World matrices, frames and decomposed parts
 * are stale until an update runs, so tests set first, update next and read last. Tests of call
 * order share the static call log and clear it just before the call they examine.
 */
#include "engine/core/Spatial.h"

#include "engine/core/Controller.h"
#include "engine/core/Node.h"
#include "engine/core/StringTree.h"
#include "foundation/AffineDecomposition.h"
#include "tests/engine/core/SceneTestClasses.h"
#include "tests/foundation/Near.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace Vesk {
namespace {

using Fixture::AlphaKind;
using Fixture::CallLog;
using Fixture::Effect;
using Fixture::Leaf;
using Fixture::ZBufferKind;
using Testing::Near;

// The arc cosine of zero is a quarter turn rounded to float, so its sine and cosine are not
// exactly 1 and 0. Matrices built from it are therefore compared with Near.
const float HalfPi = std::acos(0.0f);

// The axis is normalized here, so callers can give a plain direction such as (1, 2, 3). A zero
// axis has no direction and must not be passed.
Quaternion Turn(const Vector3& axis, float angle) { return Quaternion::FromAxisAngle(axis.Normalized(), angle); }

// One set of the four parts that make up a local or offset transform. The default rotations are
// all-zero quaternions, not unit ones, so a row that leaves them out also exercises the rule that
// zero means no rotation.
struct Transform {
    Transform(Vector3 t = {}, Quaternion r = {}, Vector3 s = {1, 1, 1}, Quaternion sr = {})
        : translate(t), rotate(r), scale(s), scaleRotation(sr)
    {
    }
    Vector3 translate;
    Quaternion rotate;
    Vector3 scale;
    Quaternion scaleRotation;
};

// Overwrites all four local parts, so nothing from an earlier call survives. The world matrix does
// not follow until the next UpdateWorldTransform.
void SetLocal(Spatial& s, const Transform& t)
{
    s.LocalTranslate() = t.translate;
    s.LocalRotate() = t.rotate;
    s.LocalScale() = t.scale;
    s.LocalScaleRotation() = t.scaleRotation;
}

// With no parent the world matrix is just the composed local one: translation times rotation times
// the scale taken along the axes of the scale rotation.
TEST(SpatialTransform, LocalTransformGivesTheWorldMatrix)
{
    struct Case {
        const char* name;
        Transform local;
        Matrix4 world;
    };
    // Matrices are written row by row with the translation in the last column. For a quarter turn
    // about x with scale (1, 2, 3), scaling first gives the entries -3 and 2; rotating first would
    // give -2 and 3. For the quaternion with z = 2 the diagonal term is 1 - 2 * 2 * 2 = -7, which
    // shows that no normalizing takes place.
    const Case cases[] = {
        {"defaults: the all-zero rotations are the identity", {}, Matrix4::Identity()},
        {"translation", {{1, 2, 3}}, Matrix4(1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1)},
        {"quarter turn about z, then moved",
         {{1, 0, 0}, Turn({0, 0, 1}, HalfPi)},
         Matrix4(0, -1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        {"scale (2, 1, 1) along axes turned a quarter about z stretches local y",
         {{}, {}, {2, 1, 1}, Turn({0, 0, 1}, HalfPi)},
         Matrix4(1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        {"scale before rotation",
         {{}, Turn({1, 0, 0}, HalfPi), {1, 2, 3}},
         Matrix4(1, 0, 0, 0, 0, 0, -3, 0, 0, 2, 0, 0, 0, 0, 0, 1)},
        {"a non-unit quaternion is converted as it stands",
         {{}, {0, 0, 0, 2}},
         Matrix4(-7, 0, 0, 0, 0, -7, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh leaf per row keeps one row's transform from leaking into the next.
        Pointer<Leaf> leaf = new Leaf;
        SetLocal(*leaf, c.local);
        leaf->UpdateWorldTransform(0.0f);
        EXPECT_TRUE(Near(leaf->GetWorldMatrix(), c.world));
    }
}

// The offset is multiplied on the right of the node's world matrix when the drawn matrix is built,
// and is kept out of the stored world matrix that children inherit.
TEST(SpatialTransform, OffsetAppliesToTheNodeButNotToItsChildren)
{
    struct Case {
        const char* name;
        Transform offset;
        // What BuildOffsetWorldMatrix must give. In the quarter turn row the node's (1, 0, 0) plus
        // the offset's (0, 1, 0) puts the translation at (1, 1, 0).
        Matrix4 drawn;
    };
    // The node sits at (1, 0, 0); its child at (0, 1, 0) below it.
    const Case cases[] = {
        {"no offset", {}, TranslationMatrix4({1, 0, 0})},
        {"offset translation", {{0, 0, 5}}, TranslationMatrix4({1, 0, 5})},
        {"offset quarter turn about z",
         {{0, 1, 0}, Turn({0, 0, 1}, HalfPi)},
         Matrix4(0, -1, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1)},
        {"offset scale along turned axes",
         {{}, {}, {2, 1, 1}, Turn({0, 0, 1}, HalfPi)},
         Matrix4(1, 0, 0, 1, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pointer<Node> node = new Node;
        Pointer<Leaf> child = new Leaf;
        node->AttachChild(child.Get());
        node->LocalTranslate() = {1, 0, 0};
        node->OffsetTranslate() = c.offset.translate;
        node->OffsetRotate() = c.offset.rotate;
        node->OffsetScale() = c.offset.scale;
        node->OffsetScaleRotation() = c.offset.scaleRotation;
        child->LocalTranslate() = {0, 1, 0};
        // Updating the node also updates the child below it, so one call is enough for both
        // matrices checked here.
        node->UpdateWorldTransform(0.0f);
        Matrix4 drawn;
        node->BuildOffsetWorldMatrix(drawn);
        EXPECT_TRUE(Near(drawn, c.drawn));
        // These two expectations are the same in all rows: whatever the offset, the node stays at
        // (1, 0, 0) and the child at (1, 0, 0) + (0, 1, 0).
        EXPECT_TRUE(Near(node->GetWorldMatrix(), TranslationMatrix4({1, 0, 0})));
        EXPECT_TRUE(Near(child->GetWorldMatrix(), TranslationMatrix4({1, 1, 0})));
    }
}

// The leaf's offset (0, 1, 0) is doubled by the middle node to (0, 2, 0), turned by the root to
// (-2, 0, 0) and added to the middle's world position (1, 1, 0), which gives (-1, 1, 0).
TEST(SpatialTransform, ParentChainThreeDeep)
{
    Pointer<Node> root = new Node, middle = new Node;
    Pointer<Leaf> leaf = new Leaf;
    root->AttachChild(middle.Get());
    middle->AttachChild(leaf.Get());
    SetLocal(*root, {{1, 0, 0}, Turn({0, 0, 1}, HalfPi)});
    SetLocal(*middle, {{1, 0, 0}, {}, {2, 2, 2}});
    SetLocal(*leaf, {{0, 1, 0}});
    root->UpdateWorldTransform(0.0f);

    struct Case {
        const char* name;
        // A plain pointer that owns nothing; the Pointer variables above keep the nodes alive
        // while the table is used.
        const Spatial* node;
        Matrix4 world;
    };
    const Case cases[] = {
        {"root", root.Get(), Matrix4(0, -1, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        {"middle", middle.Get(), Matrix4(0, -2, 0, 1, 2, 0, 0, 1, 0, 0, 2, 0, 0, 0, 0, 1)},
        {"leaf", leaf.Get(), Matrix4(0, -2, 0, -1, 2, 0, 0, 1, 0, 0, 2, 0, 0, 0, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Near(c.node->GetWorldMatrix(), c.world));
    }
    // The leaf's bound follows its world frame: centre at its translation, radius times 2.
    EXPECT_TRUE(Near(leaf->WorldBound().center, {-1, 1, 0}));
    // The model radius is 1 and the leaf has no scale of its own, so the 2 comes from the middle
    // node.
    EXPECT_FLOAT_EQ(leaf->WorldBound().radius, 2.0f);
}

// A parent whose transform composes to the identity hands its children their local matrices; any
// other parent, or one whose matrix was set from outside the update, multiplies. Each row runs two
// updates, the parent's transform changing between them, and both must give the product.
TEST(SpatialTransform, ChildWorldIsTheParentsTimesItsOwnWhateverTheParentBecomes)
{
    // Several of these rotate nothing in different ways: an all-zero quaternion, the unit one and
    // (-1, 0, 0, 0), since negating a quaternion leaves its rotation unchanged. Others stray from
    // the identity by very little, such as a scale of 1.0001, so a parent that is merely close
    // must not be treated as the identity.
    const Transform identity, zeroTurn{{}, {}}, unitTurn{{}, Quaternion::Identity()},
        halfTurn{{}, Quaternion(-1, 0, 0, 0)}, moved{{0, 0, 1e-30f}}, turned{{}, Turn({0, 1, 0}, 1e-3f)},
        scaled{{}, {}, {1, 1, 1.0001f}}, scaleTurned{{}, {}, {1, 1, 1}, Turn({1, 2, 3}, 0.7f)},
        scaleTurnedUneven{{}, {}, {1, 2, 1}, Turn({1, 0, 0}, 0.5f)};
    // The order within a row matters: going to and from the identity shows that a decision made
    // about the parent in the first update is not kept for the second.
    const struct Case {
        const char* name;
        Transform first, second;
    } cases[] = {
        {"identity, then moved", identity, moved},
        {"moved, then identity", moved, identity},
        {"unit turn, then turned", unitTurn, turned},
        {"half turn of the sign, then scaled", halfTurn, scaled},
        {"zero turn, then a scale rotation of a unit scale", zeroTurn, scaleTurned},
        {"uneven scale rotation, then identity", scaleTurnedUneven, identity},
    };
    // Rotation and uneven scale together make a full upper 3x3 block, so a wrong or missing
    // product shows in many entries.
    const Transform child{{1, 2, 3}, Turn({1, 1, 0}, 0.7f), {2, 3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pointer<Node> root = new Node, parent = new Node;
        Pointer<Leaf> leaf = new Leaf;
        root->AttachChild(parent.Get());
        parent->AttachChild(leaf.Get());
        SetLocal(*leaf, child);
        // The same nodes serve both updates; building new ones here would hide state left over
        // from the first.
        for (const Transform& t : {c.first, c.second}) {
            SetLocal(*parent, t);
            root->UpdateWorldTransform(0.0f);
            const Matrix4 expected = parent->GetWorldMatrix() *
                                     ComposeTransform(child.translate, child.rotate, child.scale, child.scaleRotation);
            // The comparison is exact, so handing over the local matrix must give the same values
            // as multiplying by the parent.
            EXPECT_EQ(leaf->GetWorldMatrix(), expected);
        }
    }

    // A root with no transform, whose matrix a kind then sets: the child follows the set matrix.
    Pointer<Node> root = new Node;
    Pointer<Leaf> leaf = new Leaf;
    root->AttachChild(leaf.Get());
    SetLocal(*leaf, child);
    root->UpdateWorldTransform(0.0f);
    const Matrix4 local = ComposeTransform(child.translate, child.rotate, child.scale, child.scaleRotation);
    EXPECT_TRUE(Near(leaf->GetWorldMatrix(), local));
    const Matrix4 set = TranslationMatrix4({0, 7, 0});
    // This replaces the matrix without touching the root's local parts, which still describe the
    // identity.
    root->SetWorldMatrix(set);
    // The update starts at the leaf on purpose. Starting at the root would recompute its matrix
    // from the local parts and lose the one just set.
    leaf->UpdateWorldTransform(0.0f);
    EXPECT_EQ(leaf->GetWorldMatrix(), set * local);
}

// The frame as the decomposition of the world matrix gives it: the rotation with its sign, the
// translation and the largest stretch factor.
struct Frame {
    // Orthogonal, but a reflection when the world matrix mirrors, because the sign is multiplied
    // into it.
    Matrix3 rotate;
    Vector3 translate;
    float scale;
};
// The factor p.f is 1 or -1, and negating a 3x3 rotation flips its determinant, so a mirror ends
// up in the rotation and the scale stays positive. An even scale of -2 thus gives a negated
// rotation with scale 2, and stretches of 1, 2 and 5 give scale 5.
Frame DecomposedFrame(const Matrix4& world)
{
    AffineDecomposition p;
    DecomposeAffine(world, p);
    return {Quaternion(p.q.w, p.q.x, p.q.y, p.q.z).ToRotationMatrix() * p.f, {p.t.x, p.t.y, p.t.z},
            std::max({p.k.x, p.k.y, p.k.z})};
}

// Compares exactly, not with Near: the node's frame has to come from the same decomposition and
// the same arithmetic as DecomposedFrame.
void ExpectFrame(const Spatial& s, const Frame& expected)
{
    EXPECT_EQ(s.WorldRotate(), expected.rotate);
    EXPECT_EQ(s.WorldTranslate(), expected.translate);
    EXPECT_EQ(s.WorldScale(), expected.scale);
}

// T(translation) R(rotation) R(s^-1) diag(scale) R(s), from the parts alone.
Matrix4 RecomposeParts(const Spatial& s)
{
    // The two rigid parts are joined first because the scale acts before them on a point, so it
    // has to be multiplied in on the right.
    Matrix4 m = TranslationMatrix4(s.GetWorldPartTranslation()) * Matrix4FromRotation(s.GetWorldPartRotation());
    return ApplyScaleRotation(s.GetWorldPartScaleRotation(), m, s.GetWorldPartScale());
}

// Checks two readings of one world matrix: the parts, which must rebuild it in all rows, and the
// frame, whose single scale can rebuild it only if the stretch is the same in all directions.
TEST(SpatialTransform, WorldPartsAndFrameFollowTheWorldMatrix)
{
    struct Case {
        const char* name;
        Transform parent, local;
        bool uniform;  // the world frame alone rebuilds the matrix
    };
    const Quaternion tilt = Turn({1, 2, 3}, 0.9f);
    const Case cases[] = {
        {"identity", {}, {}, true},
        {"translation and a quarter turn", {{0, 0, 4}}, {{1, 2, 3}, Turn({0, 0, 1}, HalfPi)}, true},
        {"uniform scale", {{}, tilt, {3, 3, 3}}, {{1, 0, 0}, Turn({0, 1, 0}, 0.3f)}, true},
        {"uneven scale", {{}, tilt}, {{1, 0, 0}, {}, {1, 2, 5}}, false},
        {"uneven scale along turned axes", {}, {{2, 0, 0}, tilt, {1, 2, 5}, Turn({0, 1, -1}, 0.4f)}, false},
        {"mirror", {{0, 1, 0}, tilt}, {{}, {}, {-2, -2, -2}}, true},
        {"mirror in one axis", {}, {{}, tilt, {-1, 2, 3}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pointer<Node> parent = new Node;
        Pointer<Leaf> leaf = new Leaf;
        parent->AttachChild(leaf.Get());
        SetLocal(*parent, c.parent);
        SetLocal(*leaf, c.local);
        parent->UpdateWorldTransform(0.0f);
        const Matrix4& w = leaf->GetWorldMatrix();
        // The frame is read before the parts here; the next test also takes them the other way
        // round.
        ExpectFrame(*leaf, DecomposedFrame(w));
        EXPECT_TRUE(Near(RecomposeParts(*leaf), w, 1e-4f));
        EXPECT_TRUE(Near(leaf->WorldTranslate(), w.GetTranslation()));
        // The frame's rotation is orthogonal and keeps the matrix's handedness.
        const Matrix3& r = leaf->WorldRotate();
        // A reflection passes this check too, so the determinant below is what tells a mirrored
        // frame from a plain rotation.
        EXPECT_TRUE(Near(r * r.Transpose(), Matrix3::Identity(), 1e-4f));
        // For the even scale of -2 the matrix has determinant -8, so the frame's must be -1.
        EXPECT_NEAR(r.Determinant(), w.GetUpper3x3().Determinant() < 0 ? -1.0f : 1.0f, 1e-4f);
        // With stretches such as 1, 2 and 5 the frame holds just the 5, which would stretch all
        // axes alike, so those rows are left out.
        if (c.uniform) {
            const Matrix4 frame = TranslationMatrix4(leaf->WorldTranslate()) * Matrix4FromRotation(r * leaf->WorldScale());
            EXPECT_TRUE(Near(frame, w, 1e-4f));
        }
    }
}

// A frame read, or written by a kind, lasts until the next update; then it follows the new
// matrix, whichever of the frame and the parts is read first.
TEST(SpatialTransform, AnUpdateRenewsTheFrameThatWasReadOrWritten)
{
    Pointer<Node> parent = new Node;
    Pointer<Leaf> leaf = new Leaf;
    parent->AttachChild(leaf.Get());
    SetLocal(*leaf, {{1, 0, 0}, Turn({0, 1, 0}, 0.3f), {2, 2, 2}});
    parent->UpdateWorldTransform(0.0f);
    // This read comes before the parent changes, so a frame kept from it would fail the check
    // after the next update.
    ExpectFrame(*leaf, DecomposedFrame(leaf->GetWorldMatrix()));

    SetLocal(*parent, {{0, 5, 0}, Turn({1, 0, 0}, 0.7f), {1, 3, 1}});
    parent->UpdateWorldTransform(0.0f);
    // Taken by value, so the later checks compare against this matrix whatever happens to the leaf
    // afterwards.
    const Matrix4 moved = leaf->GetWorldMatrix();
    EXPECT_TRUE(Near(RecomposeParts(*leaf), moved, 1e-4f));  // the parts first this time
    ExpectFrame(*leaf, DecomposedFrame(moved));

    const Matrix3 turned = Matrix3::FromRows({0, -1, 0}, {1, 0, 0}, {0, 0, 1});
    // Writes the frame alone. The world matrix and its parts keep their values, so the two may
    // disagree until the next update.
    leaf->SetWorldFrame(turned, {7, 8, 9}, 4.0f);
    ExpectFrame(*leaf, {turned, {7, 8, 9}, 4.0f});
    EXPECT_TRUE(Near(RecomposeParts(*leaf), moved, 1e-4f));  // the parts still decompose the matrix
    leaf->WorldScale() = 6.0f;
    // The non-const accessor above hands out a writable reference; as_const picks the read-only
    // one, which must return the written 6 and not derive the scale from the matrix again.
    EXPECT_EQ(std::as_const(*leaf).WorldScale(), 6.0f);

    // No local transform has changed since the last update, yet the update must still drop the
    // written frame.
    parent->UpdateWorldTransform(0.0f);
    ExpectFrame(*leaf, DecomposedFrame(leaf->GetWorldMatrix()));
}

// Guards against a transposed rotation, which would still be orthogonal with determinant 1 but
// turn the opposite way.
TEST(SpatialTransform, WorldFrameTurnsTheWayTheNodeDoes)
{
    Pointer<Leaf> leaf = new Leaf;
    leaf->LocalRotate() = Turn({0, 0, 1}, HalfPi);
    leaf->UpdateWorldTransform(0.0f);
    // x goes to y, not to -y.
    EXPECT_TRUE(Near(leaf->WorldRotate() * Vector3(1, 0, 0), {0, 1, 0}));
    EXPECT_FLOAT_EQ(leaf->WorldScale(), 1.0f);
    EXPECT_TRUE(Near(leaf->GetWorldPartScale(), {1, 1, 1}));
}

// FindParam gives a typed pointer straight into the object, so a write through it acts like a
// write through the accessor. A request whose type does not match the parameter yields null.
TEST(SpatialUpdate, ControllersReachTheTransformThroughTheParameterIds)
{
    Pointer<Leaf> leaf = new Leaf;
    *leaf->FindParam<Vector3>(Spatial::PARAM_LOCAL_TRANSLATE) = {1, 2, 3};
    *leaf->FindParam<Quaternion>(Spatial::PARAM_LOCAL_ROTATE) = Turn({0, 0, 1}, HalfPi);
    *leaf->FindParam<Vector3>(Spatial::PARAM_LOCAL_SCALE) = {2, 2, 2};
    EXPECT_NE(leaf->FindParam<Quaternion>(Spatial::PARAM_LOCAL_SCALE_ROTATION), nullptr);
    EXPECT_EQ(leaf->FindParam<Vector3>(Spatial::PARAM_VISIBLE), nullptr);  // a byte: a vector would overrun it
    *leaf->FindParam<std::uint8_t>(Spatial::PARAM_VISIBLE) = 0;
    leaf->UpdateWorldTransform(0.0f);
    // The quarter turn and the scale of 2 combine to the entries -2 and 2 in the upper block, and
    // (1, 2, 3) fills the last column.
    EXPECT_TRUE(Near(leaf->GetWorldMatrix(), Matrix4(0, -2, 0, 1, 2, 0, 0, 2, 0, 0, 2, 3, 0, 0, 0, 1)));
    EXPECT_FALSE(leaf->IsVisible());
}

// Logs its own name when it is updated, so tests can see when and how often controllers run.
class NotingController : public Controller {
public:
    inline static constinit const TypeRecord TYPE{"TestNotingController", &Controller::TYPE};
    const TypeRecord& GetType() const override { return TYPE; }
    bool Update(float) override
    {
        Fixture::Note(*this, "controller");
        return true;
    }
};

TEST(SpatialUpdate, StatesThenEffectsThenControllersThenTheMatrix)
{
    Pointer<Leaf> leaf = new Leaf;
    Pointer<AlphaKind> alpha = new AlphaKind;
    Pointer<ZBufferKind> z = new ZBufferKind;
    alpha->SetName("alpha");
    z->SetName("z");
    leaf->SetRenderState(alpha.Get());
    leaf->SetRenderState(z.Get());  // goes first
    Pointer<Effect> e1 = new Effect, e2 = new Effect;
    e1->SetName("e1");
    e2->SetName("e2");
    leaf->AttachEffectState(e1.Get());
    leaf->AttachEffectState(e2.Get());
    Pointer<NotingController> c = new NotingController;
    c->SetName("c");
    leaf->AttachController(c.Get());
    // The log is one static list shared by all tests in the program, so earlier entries have to go
    // before the update.
    CallLog().clear();
    leaf->UpdateWorldTransform(1.0f);
    // A new state type goes to the front of its list while effects are added at the end, so z
    // precedes alpha although it was set later, and e1 precedes e2.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"z:state", "alpha:state", "e1:effect", "e2:effect", "c:controller"}));
    // The update leaves the decomposed parts out of date instead of computing them at once, and
    // nothing has read them since.
    EXPECT_FALSE(leaf->AreWorldPartsCurrent());
}

// The call starts at the leaf but works from the root down along the path to it, then carries the
// bounds back up.
TEST(SpatialUpdate, UpdateFromRootUpdatesThePathOnce)
{
    Pointer<Node> root = new Node, middle = new Node;
    Pointer<Leaf> leaf = new Leaf, sibling = new Leaf;
    root->AttachChild(middle.Get());
    root->AttachChild(sibling.Get());
    middle->AttachChild(leaf.Get());
    Pointer<NotingController> c = new NotingController;
    c->SetName("root");
    root->AttachController(c.Get());
    root->LocalTranslate() = {0, 0, 3};
    // Set but never applied: the sibling's world matrix must stay the identity, which proves the
    // update did not branch off the path.
    sibling->LocalTranslate() = {9, 0, 0};
    leaf->LocalTranslate() = {1, 0, 0};
    leaf->modelBound = {{0, 0, 0}, 0.5f};
    CallLog().clear();
    leaf->UpdateFromRoot(0.0f);
    // A single entry shows the root was updated once, not once per node on the path.
    EXPECT_EQ(CallLog(), std::vector<std::string>{"root:controller"});
    EXPECT_TRUE(Near(leaf->GetWorldMatrix(), TranslationMatrix4({1, 0, 3})));
    EXPECT_TRUE(Near(sibling->GetWorldMatrix(), Matrix4::Identity()));  // off the path: untouched
    EXPECT_TRUE(Near(middle->WorldBound().center, {1, 0, 3}));  // bounds went back up
    // The leaf is the middle node's one child, so the merged bound equals the leaf's: centre (1,
    // 0, 3), radius 0.5.
    EXPECT_FLOAT_EQ(middle->WorldBound().radius, 0.5f);
}

TEST(SpatialRenderStates, TheListKeepsOneStatePerType)
{
    Pointer<Leaf> leaf = new Leaf;
    Pointer<AlphaKind> a1 = new AlphaKind, a2 = new AlphaKind;
    Pointer<ZBufferKind> z = new ZBufferKind;
    // Holds plain pointers, and the lambdas capture by reference, so the table adds nothing to the
    // reference counts checked at the end.
    struct Step {
        const char* name;
        std::function<Pointer<RenderState>()> act;
        // What the call returns: the state previously held for a set, the one found for a get, the
        // one taken out for a remove, or null if there was none.
        RenderState* result;
        std::vector<RenderState*> list;
    };
    // The steps share one leaf and build on each other, so their order cannot be changed without
    // reworking the expected lists.
    const Step steps[] = {
        {"first state", [&] { return leaf->SetRenderState(a1.Get()); }, nullptr, {a1.Get()}},
        {"same type replaces", [&] { return leaf->SetRenderState(a2.Get()); }, a1.Get(), {a2.Get()}},
        {"same state again", [&] { return leaf->SetRenderState(a2.Get()); }, a2.Get(), {a2.Get()}},
        {"new type goes first", [&] { return leaf->SetRenderState(z.Get()); }, nullptr, {z.Get(), a2.Get()}},
        {"null changes nothing", [&] { return leaf->SetRenderState(nullptr); }, nullptr, {z.Get(), a2.Get()}},
        {"get", [&] { return leaf->GetRenderState(RenderState::ALPHA); }, a2.Get(), {z.Get(), a2.Get()}},
        {"get a type not listed", [&] { return leaf->GetRenderState(RenderState::FOG); }, nullptr, {z.Get(), a2.Get()}},
        {"remove", [&] { return leaf->RemoveRenderState(RenderState::ZBUFFER); }, z.Get(), {a2.Get()}},
        {"remove again", [&] { return leaf->RemoveRenderState(RenderState::ZBUFFER); }, nullptr, {a2.Get()}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // The returned Pointer is a temporary that lets go at the end of this statement, so it
        // does not keep a replaced or removed state referenced.
        EXPECT_EQ(s.act().Get(), s.result);
        std::vector<RenderState*> list;
        for (const Pointer<RenderState>& state : leaf->GetRenderStates()) list.push_back(state.Get());
        EXPECT_EQ(list, s.list);
    }
    EXPECT_EQ(a1->GetRefCount(), 1);  // the list let go of the replaced state
    EXPECT_EQ(z->GetRefCount(), 1);
}

// Effects form a singly linked chain in attach order, and an effect belongs to one node at a time.
TEST(SpatialEffects, ChainAttachDetachAndDraw)
{
    Pointer<Leaf> leaf = new Leaf, other = new Leaf;
    Pointer<Effect> e[3] = {new Effect, new Effect, new Effect};
    for (int i = 0; i < 3; ++i) e[i]->SetName(("e" + std::to_string(i)).c_str());
    EXPECT_FALSE(leaf->AttachEffectState(nullptr));
    EXPECT_FALSE(leaf->DetachEffectState(e[0].Get()));  // empty chain
    for (auto& effect : e) EXPECT_TRUE(leaf->AttachEffectState(effect.Get()));
    EXPECT_FALSE(other->AttachEffectState(e[1].Get()));  // has an owner
    EXPECT_FALSE(other->DetachEffectState(e[1].Get()));  // not in that chain
    // The refused attach and detach must leave the existing link as it was.
    EXPECT_EQ(e[1]->GetOwner(), leaf.Get());

    CallLog().clear();
    leaf->ExposeParams(nullptr);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"e0:expose", "e1:expose", "e2:expose"}));

    EXPECT_TRUE(leaf->DetachEffectState(e[1].Get()));  // from the middle
    EXPECT_EQ(e[1]->GetOwner(), nullptr);
    EXPECT_EQ(e[1]->GetNext(), nullptr);
    // Taking out the middle effect has to join its neighbours, or e2 would be lost from the chain.
    EXPECT_EQ(e[0]->GetNext(), e[2].Get());
    EXPECT_TRUE(leaf->DetachEffectState(e[0].Get()));  // the head
    EXPECT_EQ(leaf->GetEffectStates(), e[2].Get());
    EXPECT_TRUE(other->AttachEffectState(e[1].Get()));  // detached effects may move
    // The array holds one reference to each effect. e1 in the other leaf's chain and e2 in this
    // leaf's chain have a second one; e0 is in no chain.
    for (auto& effect : e) EXPECT_EQ(effect->GetRefCount(), effect == e[0] ? 1 : 2);

    // A node that goes first leaves no owner pointing at it.
    leaf = nullptr;
    // The test still holds e2 after the leaf is destroyed. The owner link does not keep the leaf
    // alive, so it has to be cleared or it would dangle.
    EXPECT_EQ(e[2]->GetOwner(), nullptr);
}

TEST(SpatialEffects, DumpListsEffectsAndStates)
{
    Pointer<Leaf> leaf = new Leaf;
    // The qualified call skips virtual dispatch, so the tree comes from Spatial's own version
    // whatever a derived kind adds.
    std::unique_ptr<StringTree> bare = leaf->Spatial::DumpFields(true);
    EXPECT_EQ(bare->GetChildCount(), 1);
    EXPECT_EQ(*bare->GetString(1), "local translate = (x: 0.000000, y: 0.000000, z: 0.000000)");
    // The w of 0 confirms that a new node's rotation is the all-zero quaternion, not the unit one.
    EXPECT_EQ(*bare->GetString(2), "local rotate = (w: 0.000, x: 0.000, y: 0.000, z: 0.000)");
    // No Pointer is kept here, so the chain's reference is what keeps the effect alive.
    leaf->AttachEffectState(new Effect);
    leaf->AttachEffectState(new Effect);
    leaf->SetRenderState(new AlphaKind);
    std::unique_ptr<StringTree> tree = leaf->Spatial::DumpFields(true);
    // The one child of a bare node plus a group for effects and a group for states. This stops the
    // test on failure because the lines below index children 1 and 2.
    ASSERT_EQ(tree->GetChildCount(), 3);
    EXPECT_EQ(*tree->GetChild(1)->GetString(0), "Effect States");
    EXPECT_EQ(tree->GetChild(1)->GetChildCount(), 2);
    EXPECT_EQ(*tree->GetChild(2)->GetString(0), "Render States");
    EXPECT_EQ(tree->GetChild(2)->GetChildCount(), 1);
}

// The search starts at an effect, not at the node, so it has to follow the effect's links to find
// its host.
TEST(SpatialEffects, NameLookupReachesTheOwner)
{
    Pointer<Leaf> leaf = new Leaf;
    leaf->SetName("host");
    Pointer<Effect> a = new Effect, b = new Effect;
    a->SetName("a");
    b->SetName("b");
    leaf->AttachEffectState(a.Get());
    leaf->AttachEffectState(b.Get());
    EXPECT_EQ(a->GetObjectByName("host"), leaf.Get());
    EXPECT_EQ(a->GetObjectByName("b"), b.Get());
    // The local Pointer keeps b alive once the chain has let go of it, so the lookup below is
    // still valid.
    leaf->DetachEffectState(b.Get());
    EXPECT_EQ(b->GetObjectByName("host"), nullptr);  // detached, no next
}

}  // namespace
}  // namespace Vesk
