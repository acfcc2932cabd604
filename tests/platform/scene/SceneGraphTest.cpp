/*
 * Checks the scene tree from the outside: lookup by name, path and component type, local and world
 * transforms, reparenting, and the Euler angle convention. The fixture inherits from World, so
 * each test gets a fresh engine and uses `engine`, `node`, `recorder` and `log` directly. Computed
 * poses are compared within a tolerance, and rotations regardless of quaternion sign. Exact
 * equality is kept for values that must be stored as given and for cached poses that must match a
 * full walk up the parents. Apart from the scripts' log in one test, results are read straight
 * from the nodes, without running a frame.
 */
#include "platform/math/Math.h"
#include "platform/scene/Recorder.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace wf::test {
namespace {

// Enough for a value that went through a few float operations. Tests that go through the inverse
// of an unevenly scaled parent pass a wider 1e-3 instead.
constexpr float kTol = 1e-4f;

void expectNear(Vec3 actual, Vec3 expected, float tol = kTol)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Both arguments must be unit quaternions. q and -q are the same rotation, with a dot product of
// -1, so the absolute value is compared. The dot is the cosine of half the angle between the two,
// so a tolerance of 1e-5 lets through a difference of about half a degree.
void expectSameRotation(Quat a, Quat b)
{
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << "rotations differ";
}

// Empty components that differ by type alone. Marker and OtherMarker are unrelated, so a search
// for one must not return the other.
class Marker : public Component {};
class OtherMarker : public Component {};
// Nothing can derive from a final class, so a lookup for it may compare exact types, while a
// lookup for Marker must still accept it as a derived type.
class FinalMarker final : public Marker {};
class OtherFinalMarker final : public Marker {};

class SceneGraphTest : public EngineFixture {};

TEST_F(SceneGraphTest, FindByNameSeesActiveObjectsOnly)
{
    SceneNode& root = node("Root");
    // Made before the active "Panel" so that it comes first among the children. In the other
    // order, a search that ignored the active state would pass as well.
    SceneNode& hidden = node("Panel", &root, false);
    SceneNode& deep = node("Deep", &hidden);
    SceneNode& shown = node("Panel", &root);

    EXPECT_EQ(engine.find("Panel"), &shown) << "the inactive namesake comes first but is skipped";
    EXPECT_EQ(engine.find("Deep"), nullptr) << "active itself, but under an inactive parent";
    // A path given to find() is held to the same rule as a plain name: the target has to be active
    // in the hierarchy. findPath() has no such condition.
    EXPECT_EQ(engine.find("Root/Panel/Deep"), nullptr);
    EXPECT_EQ(engine.findPath("Root/Panel/Deep"), &deep);
    EXPECT_EQ(engine.findPath("Root/Panel"), &hidden) << "findPath takes the first match, active or not";
    EXPECT_EQ(engine.find("Missing"), nullptr);
    EXPECT_EQ(engine.findPath("Root/Missing"), nullptr);
    EXPECT_EQ(deep.path(), "Root/Panel/Deep");
    EXPECT_EQ(root.findPath("Panel/Deep"), &deep);
    EXPECT_EQ(root.findChild("Panel"), &hidden);

    // Deep's own flag was set all along; activating its parent is enough to make it visible to
    // find().
    hidden.setActive(true);
    EXPECT_EQ(engine.find("Deep"), &deep);
}

TEST_F(SceneGraphTest, FindSearchesThePersistentSceneToo)
{
    SceneNode& kept = node("Kept");
    // Moves the node out of the active scene, so the lookups below succeed only if they search the
    // persistent scene too.
    engine.keepAcrossLoads(kept);
    EXPECT_EQ(&kept.scene(), &engine.persistentScene());
    EXPECT_EQ(engine.find("Kept"), &kept);
    EXPECT_EQ(engine.findPath("Kept"), &kept);
}

TEST_F(SceneGraphTest, ComponentLookups)
{
    SceneNode& root = node("Root");
    // The inactive child is the first one, so the searches below give different answers depending
    // on whether inactive nodes are included.
    SceneNode& off = node("Off", &root, false);
    SceneNode& on = node("On", &root);
    Marker& offMarker = off.addComponent<Marker>();
    Marker& onMarker = on.addComponent<Marker>();
    Marker& second = on.addComponent<Marker>();
    OtherMarker& other = off.addComponent<OtherMarker>();

    // getComponent looks at the node itself; the markers on the children don't count.
    EXPECT_EQ(root.getComponent<Marker>(), nullptr);
    EXPECT_EQ(on.getComponent<Marker>(), &onMarker);
    // Asking for a base type returns the first match in the order of attachment.
    EXPECT_EQ(on.getComponent<Component>(), &onMarker);
    std::vector<Marker*> all;
    on.getComponents(all);
    EXPECT_EQ(all, (std::vector<Marker*>{&onMarker, &second}));

    EXPECT_EQ(root.getComponentInChildren<Marker>(), &onMarker) << "the inactive child is skipped";
    EXPECT_EQ(root.getComponentInChildren<Marker>(true), &offMarker);
    EXPECT_EQ(root.getComponentInChildren<OtherMarker>(), nullptr);
    EXPECT_EQ(root.getComponentInChildren<OtherMarker>(true), &other);
    // The engine-wide search skips inactive nodes too, and the one OtherMarker sits on such a
    // node.
    EXPECT_EQ(engine.findComponent<OtherMarker>(), nullptr);
    EXPECT_EQ(engine.findComponent<Marker>(), &onMarker);

    // Takes effect without a frame: the next lookup already returns the second marker.
    engine.destroyImmediate(onMarker);
    EXPECT_EQ(on.getComponent<Marker>(), &second);
}

TEST_F(SceneGraphTest, AFinalTypeIsFoundByItsExactTypeHoweverItWasMade)
{
    SceneNode& n = node("N");
    // Attached first, so it is the answer for Marker even though the two final types are Markers
    // as well.
    Marker& plain = n.addComponent<Marker>();
    OtherFinalMarker& made = n.addComponent<OtherFinalMarker>();
    // Attached from outside, as a component made without the engine's factory would be.
    auto& attached = static_cast<FinalMarker&>(n.attach(std::make_unique<FinalMarker>()));

    // The lookup has to pass over two other Markers, and must find a component that did not come
    // from addComponent.
    EXPECT_EQ(n.getComponent<FinalMarker>(), &attached);
    EXPECT_EQ(n.getComponent<OtherFinalMarker>(), &made);
    EXPECT_EQ(n.getComponent<Marker>(), &plain);
    std::vector<OtherFinalMarker*> finals;
    n.getComponents(finals);
    EXPECT_EQ(finals, (std::vector<OtherFinalMarker*>{&made}));

    // Removing one final component must clear the answer for its own type and leave the other
    // type's answer alone.
    engine.destroyImmediate(made);
    EXPECT_EQ(n.getComponent<OtherFinalMarker>(), nullptr);
    EXPECT_EQ(n.getComponent<FinalMarker>(), &attached);
}

TEST_F(SceneGraphTest, WorldAndLocalTransformsUnderARotatedScaledParent)
{
    SceneNode& parent = node("Parent");
    parent.setLocalPosition({1.0f, 2.0f, 3.0f});
    parent.setLocalRotation(angleAxis(90.0f, kVecUp)); // +z turns toward +x, +x toward -z
    parent.setLocalScale({2.0f, 2.0f, 2.0f});
    SceneNode& child = node("Child", &parent);
    child.setLocalPosition({1.0f, 0.0f, 0.0f});
    child.setLocalRotation(angleAxis(30.0f, kVecRight));

    // Scale, then turn, then move: (1,0,0) becomes (2,0,0), the 90 degree turn makes it (0,0,-2),
    // and adding (1,2,3) gives (1,2,1).
    expectNear(child.position(), {1.0f, 2.0f, 1.0f});
    expectSameRotation(child.rotation(), angleAxis(90.0f, kVecUp) * angleAxis(30.0f, kVecRight));
    // (0,0,1) is scaled to (0,0,2), turned to (2,0,0) and moved to (3,2,3). The next line takes
    // the same way back.
    expectNear(parent.transformPoint({0.0f, 0.0f, 1.0f}), {3.0f, 2.0f, 3.0f});
    expectNear(parent.inverseTransformPoint({3.0f, 2.0f, 3.0f}), {0.0f, 0.0f, 1.0f});
    expectNear(parent.transformDirection(kVecForward), kVecRight); // directions ignore scale
    expectNear(parent.inverseTransformDirection(kVecRight), kVecForward);

    // Setting world values writes the matching local ones.
    child.setPosition({1.0f, 2.0f, 7.0f});
    // The same steps undone: (1,2,7) less the parent's position is (0,0,4), turned back it is
    // (-4,0,0), and halved by the scale (-2,0,0).
    expectNear(child.localPosition(), {-2.0f, 0.0f, 0.0f});
    child.setRotation(kQuatIdentity);
    // The parent's 90 degree turn has to be cancelled for the child to have no rotation in the
    // world.
    expectSameRotation(child.localRotation(), angleAxis(-90.0f, kVecUp));
    expectSameRotation(child.rotation(), kQuatIdentity);

    const auto before = child.transformRevision();
    parent.setLocalPosition({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(child.transformRevision(), before) << "the revision counts the node's own changes";
    child.setLocalScale({1.0f, 1.0f, 1.0f});
    EXPECT_GT(child.transformRevision(), before);
}

TEST_F(SceneGraphTest, WorldPoseWritesLandUnderEveryKindOfParent)
{
    // Under a root at the origin, unturned and unscaled, the world values are the local ones
    // as given; under any other parent, a chain included, they are turned back into its frame.
    struct Case {
        const char* name;
        Vec3 at;
        Quat turn;
        Vec3 scale;
        bool underAnother;
    } cases[] = {
        {"a plain root", {0, 0, 0}, kQuatIdentity, {1, 1, 1}, false},
        {"a moved root", {3, -1, 2}, kQuatIdentity, {1, 1, 1}, false},
        {"a turned root", {0, 0, 0}, angleAxis(40.0f, kVecUp), {1, 1, 1}, false},
        {"a scaled root", {0, 0, 0}, kQuatIdentity, {2, 2, 2}, false},
        {"a plain node under a moved root", {0, 0, 0}, kQuatIdentity, {1, 1, 1}, true},
    };
    const Vec3 where{4.0f, 1.5f, -7.25f};
    const Quat how{0.5f, 0.5f, -0.5f, 0.5f}; // unit exactly, so normalising keeps every bit
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Grand is moved off the origin while Parent's own local values stay plain. A shortcut
        // that looked at the direct parent's local values alone would put the child in the wrong
        // place here.
        SceneNode* grand = c.underAnother ? &node("Grand") : nullptr;
        if (grand) grand->setLocalPosition({-5.0f, 0.0f, 1.0f});
        SceneNode& parent = node("Parent", grand);
        parent.setLocalPosition(c.at);
        parent.setLocalRotation(c.turn);
        parent.setLocalScale(c.scale);
        SceneNode& child = node("Child", &parent);
        // Three ways to write the same pose: both at once, position first, rotation first. The
        // single setters must not disturb the half that was already written.
        for (int write = 0; write < 3; ++write) {
            // Starts each round from an unrelated pose, so a setter that did nothing can't pass on
            // values left by the round before.
            child.setLocalPosition({9.0f, 9.0f, 9.0f});
            child.setLocalRotation(angleAxis(77.0f, kVecRight));
            if (write == 0) {
                child.setPositionAndRotation(where, how);
            } else if (write == 1) {
                child.setPosition(where);
                child.setRotation(how);
            } else {
                child.setRotation(how);
                child.setPosition(where);
            }
            expectNear(child.position(), where);
            expectSameRotation(child.rotation(), how);
            // Comparing pointers is enough, since `c` refers to an element of `cases` itself. For
            // the plain root the values must come through bit for bit, not just within a
            // tolerance.
            if (c.name == cases[0].name) {
                EXPECT_EQ(child.localPosition(), where);
                EXPECT_EQ(child.localRotation(), how);
            }
        }
    }
}

/// The world pose by walking the chain of local transforms, as the node once did on each call.
void expectWalkedPose(const SceneNode& n)
{
    // Goes from the node up to its root, applying each parent's scale, rotation and position in
    // that order.
    Vec3 p = n.localPosition();
    std::vector<const SceneNode*> chain{&n};
    for (const SceneNode* up = n.parent(); up; up = up->parent()) {
        p = up->localPosition() + up->localRotation() * (up->localScale() * p);
        chain.push_back(up);
    }
    Quat q = kQuatIdentity;
    // The chain was stored from the node upwards, so it is read backwards: for the leaf this gives
    // (root * middle) * leaf. Float products depend on their grouping and the results are compared
    // exactly, so the order matters; the root's rotation is likewise taken as it is, not
    // multiplied by identity.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) q = it == chain.rbegin() ? (*it)->localRotation() : q * (*it)->localRotation();
    EXPECT_EQ(n.position(), p) << n.name();
    EXPECT_EQ(n.rotation(), q) << n.name();
    // Compares bits instead of values, so even 0.0 and -0.0 count as different headings.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(n.heading()), std::bit_cast<std::uint32_t>(yawOf(q))) << n.name();
}

TEST_F(SceneGraphTest, WorldPoseFollowsEveryChangeUpTheChain)
{
    SceneNode& root = node("Root");
    SceneNode& middle = node("Middle", &root);
    SceneNode& leaf = node("Leaf", &middle);
    SceneNode& other = node("Other");
    middle.setLocalPosition({0.0f, 1.0f, 2.0f});
    leaf.setLocalPosition({3.0f, 0.0f, 0.5f});
    leaf.setLocalRotation(eulerToQuat({5.0f, 20.0f, 0.0f}));
    other.setPositionAndRotation({-4.0f, 0.0f, 9.0f}, eulerToQuat({0.0f, 135.0f, 0.0f}));

    // Each change comes after every node's pose and heading were read, so a stale cache would
    // show. The world revision must move on exactly the nodes whose chain the change touched.
    struct Change {
        const char* what;
        std::function<void()> apply;
        std::vector<const SceneNode*> moved;
    };
    // The steps build on each other: each starts from the tree the earlier ones left behind, so
    // moving one changes what those after it test. `moved` names the nodes whose world revision
    // must change, including a node that is reparented with its pose kept.
    const std::vector<Change> changes = {
        {"root moved", [&] { root.setLocalPosition({7.0f, 0.0f, -1.0f}); }, {&root, &middle, &leaf}},
        {"root turned", [&] { root.setLocalRotation(eulerToQuat({0.0f, 70.0f, 10.0f})); }, {&root, &middle, &leaf}},
        {"middle scaled", [&] { middle.setLocalScale({2.0f, 1.0f, 0.5f}); }, {&middle, &leaf}},
        {"leaf placed in world", [&] { leaf.setPositionAndRotation({1.0f, 1.0f, 1.0f}, kQuatIdentity); }, {&leaf}},
        {"middle to other, pose kept", [&] { middle.setParent(&other); }, {&middle, &leaf}},
        {"other moved", [&] { other.setLocalPosition({0.0f, 3.0f, 0.0f}); }, {&other, &middle, &leaf}},
        {"middle to root, local kept", [&] { middle.setParent(&root, false); }, {&middle, &leaf}},
        {"root turned again", [&] { root.setEulerAngles({0.0f, -30.0f, 0.0f}); }, {&root, &middle, &leaf}},
        {"root moved twice, unread between", [&] {
             // The second write reaches nodes that have not been read since the first, and the
             // pose must still come from the last value, 2.
             root.setLocalPosition({1.0f, 0.0f, 0.0f});
             root.setLocalPosition({2.0f, 0.0f, 0.0f});
         }, {&root, &middle, &leaf}},
    };
    const std::vector<const SceneNode*> all{&root, &middle, &leaf, &other};
    for (const Change& c : changes) {
        std::vector<std::uint64_t> revisions;
        // `other` and the remaining nodes are read as well, so that every node has a fresh pose
        // before the change.
        for (const SceneNode* n : all) {
            (void)n->position();
            (void)n->heading();
            revisions.push_back(n->worldRevision());
        }
        c.apply();
        SCOPED_TRACE(c.what);
        for (std::size_t i = 0; i < all.size(); ++i) {
            const SceneNode& n = *all[i];
            expectWalkedPose(n);
            const bool moved = std::find(c.moved.begin(), c.moved.end(), &n) != c.moved.end();
            // Checks both directions: for "middle scaled", middle and leaf must have a new
            // revision, while root and other must keep theirs. How far it advances doesn't matter.
            EXPECT_EQ(n.worldRevision() != revisions[i], moved) << n.name();
        }
    }
}

TEST_F(SceneGraphTest, SetParentKeepsTheWorldPoseOrTheLocalOne)
{
    SceneNode& parent = node("Parent");
    parent.setLocalPosition({5.0f, 0.0f, -2.0f});
    parent.setLocalRotation(eulerToQuat({10.0f, 45.0f, -20.0f}));
    parent.setLocalScale({2.0f, 0.5f, 3.0f});

    SceneNode& kept = node("Kept");
    kept.setPositionAndRotation({1.0f, 2.0f, 3.0f}, eulerToQuat({0.0f, 30.0f, 0.0f}));
    // By default the local values are recomputed so that the node stays where it was in the world;
    // the wider tolerance covers the way through the parent's inverse.
    kept.setParent(&parent);
    EXPECT_EQ(kept.parent(), &parent);
    EXPECT_EQ(parent.childCount(), 1u);
    expectNear(kept.position(), {1.0f, 2.0f, 3.0f}, 1e-3f);
    expectSameRotation(kept.rotation(), eulerToQuat({0.0f, 30.0f, 0.0f}));

    kept.setParent(nullptr);
    EXPECT_EQ(kept.parent(), nullptr);
    EXPECT_EQ(parent.childCount(), 0u);
    expectNear(kept.position(), {1.0f, 2.0f, 3.0f}, 1e-3f);
    expectSameRotation(kept.rotation(), eulerToQuat({0.0f, 30.0f, 0.0f}));

    SceneNode& local = node("Local");
    local.setLocalPosition({1.0f, 0.0f, 0.0f});
    // With false the local values stay and the world pose changes to whatever the new parent makes
    // of them.
    local.setParent(&parent, false);
    expectNear(local.localPosition(), {1.0f, 0.0f, 0.0f});
    expectNear(local.position(), parent.transformPoint({1.0f, 0.0f, 0.0f}));

    // Cycles are refused.
    parent.setParent(&local);
    // `local` is a child of `parent`, so the call must leave both links as they were.
    EXPECT_EQ(parent.parent(), nullptr);
    EXPECT_EQ(local.parent(), &parent);
}

TEST_F(SceneGraphTest, SetParentUnderAnInactiveParentDeactivates)
{
    SceneNode& off = node("Off", nullptr, false);
    SceneNode& n = node("N");
    Recorder& r = recorder(n, "N");
    // Reparenting changes the state in the hierarchy and not the node's own flag, which is why
    // moving back to the root is enough to make it active again.
    n.setParent(&off);
    EXPECT_TRUE(n.activeSelf());
    EXPECT_FALSE(n.activeInHierarchy());
    EXPECT_FALSE(r.isActiveAndEnabled());
    n.setParent(nullptr);
    EXPECT_TRUE(n.activeInHierarchy());
    // The two moves add one onDisable and one onEnable; create is not repeated, and no start
    // appears because no frame runs.
    EXPECT_EQ(log, (CallLog{"N:onCreate", "N:onEnable", "N:onDisable", "N:onEnable"}));
}

// Angles in degrees with the world directions they must give. `right` is left out since it follows
// from the other two: for no rotation, up (0,1,0) cross forward (0,0,1) is (1,0,0).
struct EulerCase {
    Vec3 euler;
    Vec3 forward;
    Vec3 up;
};

// Positive x lowers the nose; y heads right; z rolls +x toward +y.
const EulerCase kEulerCases[] = {
    {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}},
    {{30.0f, 0.0f, 0.0f}, {0.0f, -0.5f, 0.8660254f}, {0.0f, 0.8660254f, 0.5f}},
    {{0.0f, 90.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
    {{0.0f, 0.0f, 90.0f}, {0.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 0.0f}},
    // z first, then x, then y: the pitched nose is then turned by the heading.
    {{30.0f, 90.0f, 0.0f}, {0.8660254f, -0.5f, 0.0f}, {0.5f, 0.8660254f, 0.0f}},
    {{0.0f, 90.0f, 90.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},
};

TEST_F(SceneGraphTest, EulerAnglesFollowTheGameConvention)
{
    SceneNode& parent = node("Parent");
    // Turned a quarter so that world and local angles of the child differ; under an unturned
    // parent a mix-up of the two would not show.
    parent.setEulerAngles({0.0f, 90.0f, 0.0f});
    SceneNode& n = node("N");
    SceneNode& c = node("C", &parent);
    for (const EulerCase& e : kEulerCases) {
        SCOPED_TRACE(testing::Message() << "euler " << e.euler.x << "," << e.euler.y << "," << e.euler.z);
        n.setEulerAngles(e.euler);
        expectNear(n.forward(), e.forward);
        expectNear(n.up(), e.up);
        expectNear(n.right(), glm::cross(e.up, e.forward));
        // The rightmost factor acts first, so this is roll, then pitch, then heading. For
        // (30,90,0) the pitched nose (0,-0.5,0.866) is turned to (0.866,-0.5,0).
        expectSameRotation(n.rotation(), angleAxis(e.euler.y, kVecUp) * angleAxis(e.euler.x, kVecRight) *
                                             angleAxis(e.euler.z, kVecForward));
        // Reading back gives an equivalent set of angles.
        expectSameRotation(eulerToQuat(n.eulerAngles()), n.rotation());

        // World angles on a child are independent of the parent's turn.
        c.setEulerAngles(e.euler);
        expectNear(c.forward(), e.forward);
        expectSameRotation(eulerToQuat(c.eulerAngles()), c.rotation());
        // The local angles alone are not the world rotation; it takes the parent's turn in front
        // of them to get there.
        expectSameRotation(parent.rotation() * eulerToQuat(c.localEulerAngles()), c.rotation());
    }
    // One full turn too many: 370 must read back as 10. The node is a root, so its local and world
    // angles agree.
    n.setLocalEulerAngles({0.0f, 370.0f, 0.0f});
    EXPECT_NEAR(n.eulerAngles().y, 10.0f, 1e-3f);
}

} // namespace
} // namespace wf::test
