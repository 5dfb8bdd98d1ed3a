/*
 * Checks that an inverse kinematics controller moves and turns joints so that their effectors
 * approach the goals' targets. The small scenes are built with Child, and updating the root's
 * world transform runs the attached controller; a few tests call Update or StepTranslation
 * directly to look at a single step. The step tests work out the expected position by hand,
 * including cases where a stale effector or an Euler edit makes the result miss the target. The
 * last tests send joints, goals and controllers through streams and dumps.
 */
#include "engine/controllers/IKController.h"

#include "engine/core/Node.h"
#include "engine/core/StringTree.h"
#include "tests/engine/core/StreamChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace Vesk {
namespace {

// Rounded to float once, because a later test compares a joint's default rotation limit with -PI
// exactly.
const float PI = static_cast<float>(4.0 * std::atan(1.0));

// The parent holds the new node, so the plain pointer returned is valid only while the node stays
// attached.
Node* Child(Node& parent, const Vector3& at)
{
    auto* node = new Node;
    node->LocalTranslate() = at;
    parent.AttachChild(node);
    return node;
}

void ExpectNear(const Vector3& got, const Vector3& want, float eps = 1e-4f)
{
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

// One joint whose own node is the effector, a target, and a controller on the joint's node.
struct OneJoint {
    OneJoint()
    {
        root = new Node;
        target = Child(*root, {4, 0, 0});
        // An extra level between the root and the joint's node, so that a row can turn the joint's
        // parent axes without moving the target.
        base = Child(*root, {0, 0, 0});
        node = Child(*base, {0, 0, 0});
        joint = new IKJoint(node);
        goal = new IKGoal(target, node, 1.0f);
        // One iteration, so each row below shows the outcome of a single step for each allowed
        // axis.
        controller = new IKController({joint}, {goal}, 1, IKController::ROOT_TO_END);
        node->AttachController(controller.Get());
    }
    void Run() { root->UpdateWorldTransform(0.0f); }

    // Holds the whole tree; the three plain node pointers below depend on it.
    Pointer<Node> root;
    Node* target;
    Node* base;
    Node* node;
    Pointer<IKJoint> joint;
    Pointer<IKGoal> goal;
    Pointer<IKController> controller;
};

TEST(IKController, OneJointRows)
{
    const struct {
        const char* name;
        std::function<void(OneJoint&)> setup;
        Vector3 local;  // the joint node's local translation after one update
    } rows[] = {
        {"steps along x to the target", [](OneJoint& s) { s.joint->allowTranslation[0] = 1; }, {4, 0, 0}},
        {"damping 0.5 halves the step",
         [](OneJoint& s) {
             s.joint->allowTranslation[0] = 1;
             // The full step is 4, so half of it ends at 2.
             s.joint->dampTranslation[0] = 0.5f;
         },
         {2, 0, 0}},
        {"damping above 1 leaves it whole",
         [](OneJoint& s) {
             s.joint->allowTranslation[0] = 1;
             // The factor is capped at 1; taken as it stands, 3 would carry the node to 12.
             s.joint->dampTranslation[0] = 3.0f;
         },
         {4, 0, 0}},
        {"limits [0, 0] keep the component at 0",
         [](OneJoint& s) {
             s.joint->allowTranslation[0] = 1;
             s.joint->SetTranslationRange(0, 0, 0);
         },
         {0, 0, 0}},
        {"a maximum clamps the step",
         [](OneJoint& s) {
             s.joint->allowTranslation[0] = 1;
             // The target asks for 4, but the joint stops at its limit of 1.5 and keeps that
             // partial step.
             s.joint->SetTranslationRange(0, -1, 1.5f);
         },
         {1.5f, 0, 0}},
        {"an axis not allowed does not move",
         [](OneJoint& s) { s.joint->allowTranslation[1] = 1; }, {0, 0, 0}},
        {"zero iterations only refresh",
         [](OneJoint& s) {
             s.joint->allowTranslation[0] = 1;
             s.controller->SetIterations(0);
         },
         {0, 0, 0}},
        {"the axes are the parent's",
         [](OneJoint& s) {
             // The parent's x axis now points along world y, so a world offset of (0, 3, 0) is a
             // local step of 3 along x. Stepping along the world's x would gain nothing.
             s.base->LocalRotate() = Quaternion::FromAxisAngle({0, 0, 1}, PI / 2);  // x turns into y
             s.target->LocalTranslate() = {0, 3, 0};
             s.joint->allowTranslation[0] = 1;
         },
         {3, 0, 0}},
        {"no goal weight, no step",
         [](OneJoint& s) {
             s.joint->allowTranslation[0] = 1;
             s.goal->weight = 0.0f;
         },
         {0, 0, 0}},
        {"inactive, nothing at all",
         [](OneJoint& s) {
             s.joint->allowTranslation[0] = 1;
             s.controller->SetActive(false);
         },
         {0, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh scene for each row, so that settings from one cannot carry over to the next.
        OneJoint s;
        row.setup(s);
        s.Run();
        ExpectNear(s.node->LocalTranslate(), row.local);
    }
}

TEST(IKController, ANodeWithoutParentStepsAlongTheWorldAxes)
{
    Pointer<Node> target = new Node;
    target->LocalTranslate() = {0, 0, -2};
    // The target belongs to no scene that would update it, so its world translation has to be
    // worked out before the controller reads it.
    target->UpdateWorldTransform(0.0f);
    Pointer<Node> node = new Node;
    node->LocalScale() = {1, 3, 2};
    Pointer<IKJoint> joint = new IKJoint(node.Get());
    joint->allowTranslation[2] = 1;
    // With a single goal the weight scales the pull and its divisor alike, so a weight of 2 still
    // gives the full step of -2 and not twice that.
    Pointer<IKGoal> goal = new IKGoal(target.Get(), node.Get(), 2.0f);
    Pointer<IKController> ik = new IKController({joint}, {goal}, 1, IKController::END_TO_ROOT);
    EXPECT_EQ(joint->JointAxis(2), Vector3(0, 0, 1));
    ik->Update(0.0f);
    EXPECT_EQ(node->LocalTranslate(), Vector3(0, 0, -2));
    EXPECT_EQ(node->WorldScale(), 3.0f);  // the largest local scale
}

TEST(IKController, AStepThatDoesNotLowerTheErrorIsRefused)
{
    OneJoint s;
    // No axis is allowed yet, so this run moves nothing and just settles the world transforms that
    // the error is measured from.
    s.Run();
    s.joint->SetTranslationRange(0, -10, 1);
    float error = s.goal->SquaredError();
    // The squared distance from 0 to 4, times the goal's weight of 1.
    EXPECT_EQ(error, 16.0f);
    float tooLow = 8.0f;  // the step stops at 1, an error of 9
    // The last argument is the error to beat. The predicted 9 is not below 8, so the node, and the
    // value passed in, stay as they were.
    EXPECT_FALSE(s.joint->StepTranslation(0, s.controller->Goals(), tooLow));
    EXPECT_EQ(tooLow, 8.0f);
    EXPECT_EQ(s.node->LocalTranslate(), Vector3(0, 0, 0));
    // Against the true error of 16 the same step is a gain: it is stored, and the argument
    // receives the new error of 9.
    EXPECT_TRUE(s.joint->StepTranslation(0, s.controller->Goals(), error));
    EXPECT_EQ(error, 9.0f);
    EXPECT_EQ(s.node->LocalTranslate(), Vector3(1, 0, 0));
}

// Base and elbow turn about z; the hand, a joint that never moves, is the effector.
TEST(IKController, TwoJointChainReachesItsGoal)
{
    Pointer<Node> root = new Node;
    // About 1.56 from the shoulder, within the 2 that the two links of length 1 can span, so the
    // goal can be reached.
    Node* target = Child(*root, {1.2f, 1.0f, 0.0f});
    Node* shoulder = Child(*root, {0, 0, 0});
    Node* elbow = Child(*shoulder, {1, 0, 0});
    Node* hand = Child(*elbow, {1, 0, 0});
    // The hand is listed although no axis of it is allowed, because effectors are refreshed after
    // a step only if they are joints.
    std::vector<Pointer<IKJoint>> joints = {new IKJoint(shoulder), new IKJoint(elbow), new IKJoint(hand)};
    joints[0]->allowRotation[2] = 1;
    joints[1]->allowRotation[2] = 1;
    Pointer<IKController> ik = new IKController(joints, {new IKGoal(target, hand, 1.0f)}, 30, IKController::END_TO_ROOT);
    shoulder->AttachController(ik.Get());
    root->UpdateWorldTransform(0.0f);
    root->UpdateWorldTransform(0.0f);  // the regular update places the hand from the new locals
    EXPECT_LT(hand->WorldTranslate().SquaredDistance(target->WorldTranslate()), 1e-6f);
    // Turning must not stretch the first link: the elbow stays at distance 1 from the shoulder at
    // the origin.
    EXPECT_NEAR(elbow->WorldTranslate().Length(), 1.0f, 1e-5f);
}

// As written: only joints are refreshed after a step, so an effector that is no joint keeps the
// world translation it had when the update began.
TEST(IKController, AnEffectorThatIsNoJointIsNotRefreshed)
{
    OneJoint s;
    Node* tip = Child(*s.node, {1, 0, 0});
    s.goal->effector = tip;
    s.joint->allowTranslation[0] = 1;
    s.joint->dampTranslation[0] = 0.5f;
    // No iterations on the first run, so it places the tip in the world without moving the joint.
    // The real passes come from the direct Update below.
    s.controller->SetIterations(0);
    s.Run();  // the tip's world translation: (1, 0, 0)
    s.controller->SetIterations(2);
    s.controller->Update(0.0f);
    // The first pass steps 1.5 of the 3 asked for; the second sees the tip where it was, asks for
    // the same step, predicts no gain and refuses it. A fresh tip would have asked for 0.75 more.
    EXPECT_EQ(s.node->LocalTranslate(), Vector3(1.5f, 0, 0));
    ExpectNear(s.node->WorldTranslate(), {1.5f, 0, 0});
    ExpectNear(tip->WorldTranslate(), {1, 0, 0});
}

// As written: the rotation step predicts its error with the exact turn about the axis, but stores
// the node's Euler angle changed, which is the same turn only about Z.
TEST(IKController, TheRotationStepStoresAnEulerEdit)
{
    Pointer<Node> root = new Node;
    Node* target = Child(*root, {0, 1, 0});
    Node* node = Child(*root, {0, 0, 0});
    // Starting from a turn about z makes the order of rotations matter; from the identity, both
    // ways of storing the step would give the same result.
    node->LocalRotate() = Quaternion::FromAxisAngle({0, 0, 1}, PI / 2);
    Node* tip = Child(*node, {0, 0, 1});
    Pointer<IKJoint> joint = new IKJoint(node);
    joint->allowRotation[0] = 1;
    // The tip is a joint as well, so its world translation follows the rotation step and can be
    // checked below.
    Pointer<IKController> ik = new IKController({joint, new IKJoint(tip)}, {new IKGoal(target, tip, 1.0f)}, 1, 1);
    node->AttachController(ik.Get());
    root->UpdateWorldTransform(0.0f);
    // A turn of -90 degrees about the parent's x would take the tip from (0, 0, 1) to the target
    // (0, 1, 0). Applied inside the turn about z instead, it ends at (-1, 0, 0).
    const Quaternion want = Quaternion::FromAxisAngle({0, 0, 1}, PI / 2) * Quaternion::FromAxisAngle({1, 0, 0}, -PI / 2);
    const Quaternion& got = node->LocalRotate();
    // A quaternion and its negative are the same rotation, so the absolute value of their dot
    // product is compared with 1.
    EXPECT_NEAR(std::fabs(got.w * want.w + got.x * want.x + got.y * want.y + got.z * want.z), 1.0f, 1e-5f);
    ExpectNear(tip->WorldTranslate(), {-1, 0, 0});  // not the target the step predicted
}

TEST(IKController, RecordsRoundTripAtTheirDiskSize)
{
    Pointer<IKJoint> joint = new IKJoint;
    joint->SetName("elbow");
    joint->allowTranslation[1] = 1;
    joint->allowRotation[2] = 1;
    joint->SetRotationRange(2, -0.5f, 0.25f);
    joint->dampTranslation[0] = 0.5f;
    Pointer<IKGoal> goal = new IKGoal(nullptr, nullptr, 0.75f);
    Pointer<IKController> ik = new IKController({joint, new IKJoint}, {goal}, 7, 1);
    Pointer<IKController> empty = new IKController;
    // The nodes the joints and goals name live in the scene, which holds them.
    Pointer<Node> root = new Node;
    Node* a = Child(*root, {1, 2, 3});
    a->SetName("a");
    Node* b = Child(*root, {0, 0, 0});
    Pointer<IKController> placed = new IKController({new IKJoint(a)}, {new IKGoal(a, b, 2.0f)}, 1, 0);
    root->AttachController(placed.Get());
    // The set covers a joint and a goal without nodes, a controller with and one without contents,
    // and a scene whose links have to be resolved.
    for (Object* object : {static_cast<Object*>(joint.Get()), static_cast<Object*>(goal.Get()),
                           static_cast<Object*>(ik.Get()), static_cast<Object*>(empty.Get()),
                           static_cast<Object*>(root.Get())})
        Fixture::ExpectRecordRoundTrip(*object);

    Stream out;
    out.Insert(ik.Get());
    Stream in;
    ASSERT_TRUE(Fixture::LoadBytes(in, Fixture::SaveBytes(out)));
    auto* loaded = As<IKController>(in.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->Joints().size(), 2u);
    const IKJoint& j = *loaded->Joints()[0];
    EXPECT_STREQ(j.GetName(), "elbow");
    EXPECT_EQ(j.allowTranslation[1], 1);
    EXPECT_EQ(j.maxRotation[2], 0.25f);
    // This limit and the next were not set above, so they show that the defaults survive storage
    // too.
    EXPECT_EQ(j.maxTranslation[0], std::numeric_limits<float>::max());
    EXPECT_EQ(j.minRotation[0], -PI);
    EXPECT_EQ(loaded->Goals()[0]->weight, 0.75f);
    EXPECT_EQ(loaded->GetIterations(), 7);

    Stream scene;
    scene.Insert(root.Get());
    Stream again;
    ASSERT_TRUE(Fixture::LoadBytes(again, Fixture::SaveBytes(scene)));
    auto* loadedRoot = As<Node>(again.GetObjectAt(0));
    auto* ikLoaded = As<IKController>(loadedRoot->GetControllers());
    ASSERT_NE(ikLoaded, nullptr);
    // Compared by address: the loaded joint and goal must refer to the very nodes in the loaded
    // tree, not to separate copies. Children keep their order, so child 0 is node a and child 1 is
    // node b.
    EXPECT_EQ(ikLoaded->Joints()[0]->node.Get(), loadedRoot->GetChild(0).Get());
    EXPECT_EQ(ikLoaded->Goals()[0]->target.Get(), loadedRoot->GetChild(0).Get());
    EXPECT_EQ(ikLoaded->Goals()[0]->effector.Get(), loadedRoot->GetChild(1).Get());

    // Any non-zero allow byte loads as 1.
    std::vector<std::uint8_t> bytes = Fixture::BytesAfterObjectRecord(*joint);
    ASSERT_EQ(bytes.size(), 82u);
    Stream single;
    single.Insert(joint.Get());
    std::vector<std::uint8_t> whole = Fixture::SaveBytes(single);
    // The final + 1 selects the second translation flag, the one set to 1 above. The assertion
    // below confirms that the offset lands on a 1 before the byte is patched.
    const std::size_t at = 13 + static_cast<std::size_t>(joint->Object::GetDiskUsed()) + 1;
    ASSERT_EQ(whole[at], 1);
    whole[at] = 9;
    Stream patched;
    ASSERT_TRUE(Fixture::LoadBytes(patched, whole));
    EXPECT_EQ(As<IKJoint>(patched.GetObjectAt(0))->allowTranslation[1], 1);
}

TEST(IKController, Dumps)
{
    Pointer<IKJoint> joint = new IKJoint;
    joint->allowTranslation[0] = 1;
    Pointer<IKController> ik = new IKController({joint}, {new IKGoal, new IKGoal}, 3, IKController::ROOT_TO_END);
    auto tree = ik->DumpFields(true);
    ASSERT_EQ(tree->GetStringCount(), 5);
    EXPECT_EQ(*tree->GetString(1), "joint quantity = 1");
    EXPECT_EQ(*tree->GetString(2), "goal quantity = 2");
    EXPECT_EQ(*tree->GetString(3), "iterations = 3");
    EXPECT_EQ(*tree->GetString(4), "order = ROOT_TO_END");
    EXPECT_EQ(*tree->GetChild(1)->GetString(0), "joints");
    EXPECT_EQ(*tree->GetChild(2)->GetString(0), "goals");
    EXPECT_EQ(tree->GetChild(2)->GetChildCount(), 2);
    // The joint's entry in the controller's dump has to be expanded before its own fields can be
    // read.
    auto jointTree = tree->GetChild(1)->GetChild(0)->Expand();
    ASSERT_EQ(jointTree->GetStringCount(), 9);
    EXPECT_EQ(*jointTree->GetString(1), "allow trn = ( true false false )");
    EXPECT_EQ(*jointTree->GetString(5), "allow rot = ( false false false )");
    ik->SetOrder(5);
    // An order that is neither of the named ones drops its line, leaving four strings instead of
    // five.
    EXPECT_EQ(ik->DumpFields(true)->GetStringCount(), 4);
    Pointer<IKGoal> goal = new IKGoal;
    EXPECT_EQ(*goal->DumpFields(true)->GetString(1), "weight = 1.000000");
}

}  // namespace
}  // namespace Vesk
