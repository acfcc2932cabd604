/*
 * Builds Bullet bodies from RigidBody components and carries state between the two around a
 * simulation step. syncBodyIn takes in node moves, changed settings and summed forces before the
 * step; syncBodyOut writes the resulting velocities and pose back. Between these, sweep can
 * shorten a fast move, starting from the position syncBodyIn stored; the shortened pose reaches
 * the node through syncBodyOut. Pose keys tell moves made by game code from poses the world wrote
 * itself, and the Bullet body's origin is the centre of mass, not the node.
 */
#include "platform/physics/bullet/BulletWorld.h"

#include "platform/core/Log.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/bullet/WorldHelpers.h"
#include "platform/scene/SceneNode.h"

#include <LinearMath/btAabbUtil2.h>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace wf::detail {

// ------------------------------------------------------------------ bodies

void BulletWorld::removeBodyFromWorld(BodyRecord& body)
{
    // The objects stay allocated and just leave the world. The inWorld flags make a repeated call
    // do nothing and let rebuildBody start from any state.
    if (body.inWorld) world_->removeRigidBody(body.rigid.get());
    body.inWorld = false;
    for (ColliderRecord* t : body.triggers) {
        if (t->inWorld) world_->removeCollisionObject(t->object.get());
        t->inWorld = false;
    }
}

// Bullet puts a body's origin at its centre of mass. With an unrotated node at (0, 2, 0) and a
// centre of mass of (0, −0.5, 0), the body sits at (0, 1.5, 0). syncBodyOut undoes this shift.
btTransform BulletWorld::bodyTransform(const BodyRecord& body, const btTransform& nodePose) const
{
    return nodePose * shiftBy(toBt(body.com));
}

// Sums the inertia of the solid children about body.com, so body.com and the children's local
// poses must be current before the call.
btVector3 BulletWorld::computeInertia(const BodyRecord& body, float mass) const
{
    float totalVolume = 0.0f;
    for (const ColliderRecord* c : body.children) totalVolume += c->volume;
    glm::mat3 tensor(0.0f);
    for (const ColliderRecord* c : body.children) {
        // Mass is shared out by volume: 8 kg over volumes 1 and 3 gives 2 kg and 6 kg. If the
        // volumes sum to zero, the children get equal shares.
        const float share = totalVolume > 0.0f ? mass * c->volume / totalVolume
                                               : mass / static_cast<float>(body.children.size());
        btVector3 principal;
        c->shape->calculateLocalInertia(share, principal);
        const glm::mat3 r = glm::mat3_cast(toWf(c->local.getRotation()));
        // The shape's inertia is diagonal in its own axes; R × I × Rᵀ turns it into the node's
        // axes so that the children can be summed.
        const glm::mat3 own = r * glm::mat3(glm::vec3(principal.x(), 0, 0), glm::vec3(0, principal.y(), 0),
                                            glm::vec3(0, 0, principal.z())) *
                              glm::transpose(r);
        const Vec3 d = toWf(c->local.getOrigin()) - body.com;
        // Parallel axis theorem: a 2 kg share lying 1 m along x from the centre of mass adds 2 to
        // the y and z terms and nothing to x.
        const glm::mat3 shift = share * (glm::dot(d, d) * glm::mat3(1.0f) - glm::outerProduct(d, d));
        tensor += own + shift;
    }
    if (body.children.empty()) {
        // No solid collider: inertia of a half-metre ball of the body's mass.
        const float i = 0.4f * mass * 0.25f;
        return {i, i, i};
    }
    // Products of inertia are dropped: the body turns about its node's axes.
    const float floor = 1e-6f * mass;
    // Bullet reads a zero inertia term as infinite, which would stop rotation about that axis; the
    // floor keeps the terms above zero.
    return {std::max(tensor[0][0], floor), std::max(tensor[1][1], floor), std::max(tensor[2][2], floor)};
}

// Makes the Bullet body anew from the component's current settings, for instance when it switches
// between kinematic and dynamic. Old objects leave the world first, because Bullet holds plain
// pointers to them and body.rigid is replaced below.
void BulletWorld::rebuildBody(BodyRecord& body)
{
    removeBodyFromWorld(body);
    RigidBody& rb = *body.body;
    SceneNode& node = rb.node();
    body.motion = rb.isKinematic() ? Motion::Kinematic : Motion::Dynamic;
    body.com = rb.centerOfMass();
    body.children.clear();

    for (ColliderRecord* c : body.solids) {
        // A solid whose shape cannot be built is left out of children, so it adds neither mass
        // share nor contacts.
        if ((c->shapeDirty || !c->shape) && !buildShape(*c)) continue;
        c->local = relativePose(node, *c->collider);
        // The key covers the nodes between the collider and the body, so moving the whole body
        // does not count as moving a child.
        c->poseKey = chainKeys(c->collider->node(), &node).pose;
        body.children.push_back(c);
    }
    // False turns off the compound's bounding-volume tree. The extra slot leaves room for the
    // placeholder when there are no children.
    body.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(body.children.size()) + 1);
    // Children are moved by minus the centre of mass so that the compound's origin coincides with
    // the body's.
    const btTransform shift = shiftBy(toBt(-body.com));
    for (std::size_t i = 0; i < body.children.size(); ++i) {
        ColliderRecord* c = body.children[i];
        c->childIndex = static_cast<int>(i);
        c->participant = Participant{&body, nullptr, body.motion, false, false};
        body.compound->addChildShape(shift * c->local, c->shape);
    }
    // Without solids, a placeholder ball keeps the compound from being empty, so the body still
    // has a shape and bounds.
    if (body.children.empty()) {
        if (!body.placeholder) body.placeholder = std::make_unique<btSphereShape>(kPlaceholderRadius);
        body.compound->addChildShape(shift, body.placeholder.get());
    }
    body.participant = Participant{&body, nullptr, body.motion, false, body.children.empty()};

    const bool dynamic = body.motion == Motion::Dynamic;
    if (rb.mass() < kMinMass) {
        log_.writef("RigidBody on '{}': mass {} is below {} kg; using {}", node.path(), rb.mass(), kMinMass, kMinMass);
    }
    body.mass = rb.mass();
    const float mass = std::max(rb.mass(), kMinMass);
    body.localInertia = computeInertia(body, mass);
    // Bullet takes a mass of zero to mean that forces and contacts do not move the body, as a
    // kinematic one needs.
    btRigidBody::btRigidBodyConstructionInfo info(dynamic ? mass : 0.0f, nullptr, collisionShapeOf(body),
                                                  dynamic ? body.localInertia : btVector3(0, 0, 0));
    info.m_friction = kFriction;
    info.m_restitution = 0.0f;
    // Damping is off because syncBodyIn applies drag itself; Bullet's own damping would slow the
    // body a second time.
    info.m_linearDamping = 0.0f;
    info.m_angularDamping = 0.0f;
    body.rigid = std::make_unique<btRigidBody>(info);
    btRigidBody& r = *body.rigid;
    // Gravity is added in syncBodyIn instead, where useGravity is checked and drag acts on the
    // result.
    r.setFlags(BT_DISABLE_WORLD_GRAVITY); // also turns off the gyroscopic term
    r.setGravity(btVector3(0, 0, 0));
    if (!dynamic) r.setCollisionFlags(r.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Bullet keeps this address and the sweep reads it back, so the body record must not move in
    // memory while the body is in the world.
    r.setUserPointer(&body.participant);
    body.constraints = rb.constraints();
    // The constant passed is the x bit; y and z follow at twice and four times its value.
    // Constraints of 80 are 16 + 64, freezing rotation about x and z.
    r.setLinearFactor(axisFactor(body.constraints, RigidBody::kFreezePositionX));
    r.setAngularFactor(axisFactor(body.constraints, RigidBody::kFreezeRotationX));

    float smallest = kPlaceholderRadius;
    if (!body.children.empty()) {
        smallest = body.children.front()->minHalfExtent;
        for (const ColliderRecord* c : body.children) smallest = std::min(smallest, c->minHalfExtent);
    }
    // Both limits follow the thinnest solid. With a smallest half extent of 0.5 m the ball has a
    // radius of 0.4 m, and moves over 0.25 m are swept; at a 0.02 s step that is above 12.5 m/s.
    body.sweepRadius = 0.8f * smallest;
    body.sweepThreshold = 0.5f * smallest;

    const btTransform t = bodyTransform(body, worldPose(node));
    r.setWorldTransform(t);
    r.setInterpolationWorldTransform(t);
    // Must follow the transform, since the world-space inverse inertia is derived from the body's
    // rotation.
    r.updateInertiaTensor();
    // The component holds the velocities, so a rebuild does not bring a moving body to rest.
    if (dynamic) {
        r.setLinearVelocity(toBt(rb.velocity()));
        r.setAngularVelocity(toBt(rb.angularVelocity()));
    }
    world_->addRigidBody(&r, kGroup, kMask);
    // The body must never fall asleep, since Bullet does not simulate a sleeping one and would
    // ignore velocities set by syncBodyIn.
    r.forceActivationState(DISABLE_DEACTIVATION);
    body.inWorld = true;
    // Recording the current key keeps the next syncBodyIn from taking this placement for a
    // teleport.
    body.poseKey = chainKeys(node, nullptr).pose;

    // Triggers are separate collision objects because the no-response flag applies to a whole
    // object; inside the compound they would share the body's solid response. One whose shape
    // fails to build stays out of the world.
    for (ColliderRecord* c : body.triggers) {
        if ((c->shapeDirty || !c->shape) && !buildShape(*c)) continue;
        c->local = relativePose(node, *c->collider);
        c->poseKey = chainKeys(c->collider->node(), &node).pose;
        c->participant = participantOf(*c, &body);
        if (!c->object) c->object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *c->object;
        o.setCollisionShape(c->shape);
        o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o.setUserPointer(&c->participant);
        o.setWorldTransform(worldPose(node) * c->local);
        world_->addCollisionObject(&o, kGroup, kMask);
        o.forceActivationState(DISABLE_DEACTIVATION);
        c->inWorld = true;
    }
    body.needsRebuild = false;
}

// A lone child sitting exactly on the centre of mass is used directly, without the compound around
// it. The comparison is exact: a box centred on the node with a centre of mass of (0, 0.1, 0) lies
// at −0.1 in y and keeps the compound.
btCollisionShape* BulletWorld::collisionShapeOf(const BodyRecord& body)
{
    if (body.children.size() != 1) return body.compound.get();
    const btTransform& pose = body.compound->getChildTransform(0);
    const bool atCentre = pose.getOrigin() == btVector3(0, 0, 0) && pose.getBasis() == btMatrix3x3::getIdentity();
    return atCentre ? body.children.front()->shape : body.compound.get();
}

// Needed after child poses or the centre of mass change, because either can make a lone child
// match the body's origin or stop matching it. If the choice is the same, the cached pairs are
// kept.
void BulletWorld::updateCollisionShape(BodyRecord& body)
{
    btRigidBody& r = *body.rigid;
    btCollisionShape* shape = collisionShapeOf(body);
    if (r.getCollisionShape() == shape) return;
    r.setCollisionShape(shape);
    // The body's pairs hold algorithms chosen for the other shape: the next step chooses again.
    if (btBroadphaseProxy* proxy = r.getBroadphaseHandle()) {
        broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
    }
}

void BulletWorld::placeTriggers(BodyRecord& body, const btTransform& nodePose)
{
    for (ColliderRecord* c : body.triggers) {
        if (c->inWorld) c->object->setWorldTransform(nodePose * c->local);
    }
}

// Works from structure to motion: kind of body, child poses, mass and constraints, then teleport,
// and velocities last. The velocity part relies on the mass, inertia and rotation settled before
// it.
void BulletWorld::syncBodyIn(BodyRecord& body, float dt)
{
    RigidBody& rb = *body.body;
    // Has to come before the reference to body.rigid is taken, since rebuilding replaces that
    // object.
    if (rb.isKinematic() != (body.motion == Motion::Kinematic)) rebuildBody(body);
    SceneNode& node = rb.node();
    btRigidBody& r = *body.rigid;
    const bool dynamic = body.motion == Motion::Dynamic;

    // Children moved within the body (a flipping hull) or re-parented out of it.
    bool solidsMoved = false;
    bool triggersMoved = false;
    const btTransform shift = shiftBy(toBt(-body.com));
    for (ColliderRecord* c : body.children) {
        const ChainKeys keys = chainKeys(c->collider->node(), &node);
        // The walk up from the collider never met this body's node, so the collider no longer
        // belongs here. Its pose is left alone and the flags ask for ownership to be worked out
        // again.
        if (!keys.reachedStop) {
            ownershipDirty_ = structureDirty_ = true;
            continue;
        }
        if (keys.pose == c->poseKey) continue;
        c->poseKey = keys.pose;
        c->local = relativePose(node, *c->collider);
        // False puts off recomputing the compound's bounds, which is done once after the loop
        // however many children moved.
        body.compound->updateChildTransform(c->childIndex, shift * c->local, false);
        solidsMoved = true;
    }
    if (solidsMoved) {
        body.compound->recalculateLocalAabb();
        updateCollisionShape(body);
    }
    for (ColliderRecord* c : body.triggers) {
        const ChainKeys keys = chainKeys(c->collider->node(), &node);
        if (!keys.reachedStop) {
            ownershipDirty_ = structureDirty_ = true;
            continue;
        }
        if (keys.pose == c->poseKey) continue;
        c->poseKey = keys.pose;
        c->local = relativePose(node, *c->collider);
        triggersMoved = true;
    }

    // Mass, centre of mass and constraints set by game code.
    if (rb.mass() != body.mass || rb.centerOfMass() != body.com) {
        body.mass = rb.mass();
        if (rb.centerOfMass() != body.com) {
            body.com = rb.centerOfMass();
            // The shift computed earlier used the old centre of mass, so all children are placed
            // again, moved or not.
            const btTransform newShift = shiftBy(toBt(-body.com));
            for (ColliderRecord* c : body.children) {
                body.compound->updateChildTransform(c->childIndex, newShift * c->local, false);
            }
            // With no solids, child 0 is the placeholder, which must follow the centre of mass
            // too.
            if (body.children.empty()) body.compound->updateChildTransform(0, newShift, false);
            body.compound->recalculateLocalAabb();
            updateCollisionShape(body);
            body.poseKey = 0; // re-place the body around the new centre below
        }
        const float mass = std::max(rb.mass(), kMinMass);
        // Comes after the update of body.com, from which the children's distances are measured.
        body.localInertia = computeInertia(body, mass);
        if (dynamic) {
            r.setMassProps(mass, body.localInertia);
            r.updateInertiaTensor();
        }
    }
    if (rb.constraints() != body.constraints) {
        body.constraints = rb.constraints();
        r.setLinearFactor(axisFactor(body.constraints, RigidBody::kFreezePositionX));
        r.setAngularFactor(axisFactor(body.constraints, RigidBody::kFreezeRotationX));
    }

    // Teleport when game code moved the node; the node's pose is worked out once for both.
    const ChainKeys keys = chainKeys(node, nullptr);
    const bool teleport = keys.pose != body.poseKey;
    // Triggers are not part of the Bullet body and do not move with it. They are placed again
    // after a teleport, after their own move, or when the last step left them stale.
    const bool placeAll = !body.triggers.empty() && (teleport || triggersMoved || body.triggersStale);
    if (teleport || placeAll) {
        const btTransform nodePose = worldPose(node);
        if (teleport) {
            const btTransform t = bodyTransform(body, nodePose);
            if (dynamic) {
                // This call also refreshes the world-space inverse inertia, which the torque
                // calculation below reads for the new rotation.
                r.setCenterOfMassTransform(t);
            } else {
                r.setWorldTransform(t); // the library derives the kinematic velocity from the move
            }
            body.poseKey = keys.pose;
        }
        if (placeAll) placeTriggers(body, nodePose);
    }
    body.triggersStale = false;

    if (dynamic) {
        const float inverseMass = 1.0f / std::max(rb.mass(), kMinMass);
        const Vec3 g = rb.useGravity() ? gravity_ : Vec3{0.0f};
        // From rest, a 2 kg body with 10 N upward and gravity of −9.81 at a 0.02 s step gets (5 −
        // 9.81) × 0.02 = −0.0962 m/s; a drag of 1 then divides by 1.02, leaving about −0.0943.
        Vec3 v = rb.velocity_ + (rb.force_ * inverseMass + rb.acceleration_ + g) * dt + rb.linearImpulse_ * inverseMass +
                 rb.linearDelta_;
        // Dividing cannot reverse the motion however large the drag: 100 at 0.02 s divides by 3,
        // where multiplying by 1 − 2 would flip the sign. Negative drag counts as none.
        v /= 1.0f + std::max(0.0f, rb.drag()) * dt;
        // Torque over the step plus impulses is a change in angular momentum; the world-space
        // inverse inertia turns it into angular velocity.
        const btVector3 angularMomentum = toBt(rb.torque_ * dt + rb.angularImpulse_);
        Vec3 w = rb.angularVelocity_ + toWf(r.getInvInertiaTensorWorld() * angularMomentum) +
                 rb.angularAcceleration_ * dt + rb.angularDelta_;
        w /= 1.0f + std::max(0.0f, rb.angularDrag()) * dt;
        v = maskAxes(v, body.constraints, RigidBody::kFreezePositionX);
        // Frozen axes are cleared before the cap so that their spin does not use it up. With x
        // frozen and a cap of 7, (6, 8, 0) becomes (0, 7, 0); capping first would leave 5.6 about
        // y.
        w = capMagnitude(maskAxes(w, body.constraints, RigidBody::kFreezeRotationX), rb.maxAngularVelocity());
        r.setLinearVelocity(toBt(v));
        r.setAngularVelocity(toBt(w));
        body.stepVelocity = v;
        // Taken after a teleport, so the sweep covers the simulated move and not the jump.
        body.stepStart = r.getWorldTransform().getOrigin();
    } else {
        body.stepVelocity = rb.velocity_;
    }
    // Cleared for kinematic bodies as well, so pushes they ignored do not act once they turn
    // dynamic.
    rb.force_ = rb.linearImpulse_ = rb.linearDelta_ = rb.acceleration_ = Vec3{0.0f};
    rb.torque_ = rb.angularImpulse_ = rb.angularDelta_ = rb.angularAcceleration_ = Vec3{0.0f};
}

void BulletWorld::syncBodyOut(BodyRecord& body)
{
    RigidBody& rb = *body.body;
    btRigidBody& r = *body.rigid;
    if (body.motion != Motion::Dynamic) {
        // Bullet works out a kinematic body's velocity from how far its node moved, and game code
        // reads it here. The node's pose is left alone, since the node leads.
        rb.velocity_ = toWf(r.getLinearVelocity());
        rb.angularVelocity_ = toWf(r.getAngularVelocity());
        body.triggersStale = true;
        return;
    }
    // Contacts may have changed the velocities during the step, so the frozen axes and the spin
    // cap are applied again before game code sees the result.
    const Vec3 v = maskAxes(toWf(r.getLinearVelocity()), body.constraints, RigidBody::kFreezePositionX);
    const Vec3 w = capMagnitude(maskAxes(toWf(r.getAngularVelocity()), body.constraints, RigidBody::kFreezeRotationX),
                                rb.maxAngularVelocity());
    r.setLinearVelocity(toBt(v));
    r.setAngularVelocity(toBt(w));
    rb.velocity_ = v;
    rb.angularVelocity_ = w;

    const btTransform& t = r.getWorldTransform();
    const Quat q = glm::normalize(toWf(t.getRotation()));
    SceneNode& node = rb.node();
    // Reverses bodyTransform: a body at (0, 1.5, 0) with a centre of mass of (0, −0.5, 0) puts the
    // node back at (0, 2, 0).
    node.setPositionAndRotation(toWf(t.getOrigin()) - q * body.com, q);
    // Read after the node is written, so the world's own write is not mistaken for a teleport at
    // the next step.
    body.poseKey = chainKeys(node, nullptr).pose;
    // The body has moved but its triggers have not; syncBodyIn brings them along at the start of
    // the next step.
    body.triggersStale = true;
}

// ------------------------------------------------------------------ fast bodies

namespace {

/// The first solid surface a ball meets along a step, ignoring surfaces it is leaving.
class SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweepCallback(const btCollisionObject& me, const Participant& mine, const btVector3& from, const btVector3& to,
                  btScalar allowedPenetration)
        : ClosestConvexResultCallback(from, to), me_(me), mine_(mine), allowedPenetration_(allowedPenetration)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override { return wants(*proxy); }

    // Turns down the body itself, objects without a participant, triggers, and pairs that
    // shouldPair refuses. Both the box test in sweep and Bullet's own sweep use it, so they agree
    // on what counts as solid.
    bool wants(const btBroadphaseProxy& proxy) const
    {
        const auto* other = static_cast<const btCollisionObject*>(proxy.m_clientObject);
        if (other == &me_) return false;
        const auto* p = static_cast<const Participant*>(other->getUserPointer());
        return p && !p->trigger && shouldPair(mine_, *p);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                                    : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                          result.m_hitNormalLocal;
        // The dot product with the whole move is negative when heading into the surface. Sliding
        // along (1, 0, 0) over a floor with normal (0, 1, 0) gives 0 and is passed over. Returning
        // 1 without calling the base class leaves the closest hit as it was.
        if (normal.dot(m_convexToWorld - m_convexFromWorld) >= -allowedPenetration_) return 1.0f;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    const btCollisionObject& me_;
    const Participant& mine_;
    btScalar allowedPenetration_;
};

} // namespace

// Filled on the first call and handed back unchanged for as long as sweepTargetsValid_ stays true.
const std::vector<const btBroadphaseProxy*>& BulletWorld::sweepTargets()
{
    // Triggers are never swept against: leaving them out up front spares each fast body a
    // walk past the water volume, the stunt boxes and every gate.
    if (sweepTargetsValid_) return sweepTargets_;
    sweepTargets_.clear();
    const btCollisionObjectArray& objects = world_->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle();
        const auto* p = static_cast<const Participant*>(objects[i]->getUserPointer());
        if (proxy && p && !p->trigger) sweepTargets_.push_back(proxy);
    }
    sweepTargetsValid_ = true;
    return sweepTargets_;
}

void BulletWorld::sweep(BodyRecord& body)
{
    // The library sweeps only single convex shapes, and most bodies here are compounds: a step
    // longer than the body's thinnest half is swept with a ball, and the move is cut short
    // where the ball meets a solid surface. The next step's contact stops the body there.
    btRigidBody& r = *body.rigid;
    const btVector3 from = body.stepStart;
    const btVector3 to = r.getWorldTransform().getOrigin();
    // Squared lengths are compared to spare a square root; slow bodies leave here at little cost.
    if ((to - from).length2() <= body.sweepThreshold * body.sweepThreshold) return;
    const btSphereShape ball(body.sweepRadius);
    const btScalar allowed = world_->getDispatchInfo().m_allowedCcdPenetration;
    SweepCallback hit(r, body.participant, from, to, allowed);
    // Out on open water the ball's path comes near no solid: the sweep could find nothing, so
    // it is not run. Bounds as the broadphase holds them, grown by the ball and a centimetre.
    const btScalar grow = body.sweepRadius + btScalar(0.01);
    // Builds the box around the whole path: a move from x = 0 to 1 with a grow of 0.41 spans −0.41
    // to 1.41.
    btVector3 pathMin = from;
    btVector3 pathMax = from;
    pathMin.setMin(to);
    pathMax.setMax(to);
    pathMin -= btVector3(grow, grow, grow);
    pathMax += btVector3(grow, grow, grow);
    bool nearSolid = false;
    for (const btBroadphaseProxy* proxy : sweepTargets()) {
        // Bounds are tested first as the cheaper check, and one match is enough because the exact
        // sweep decides the rest.
        if (TestAabbAgainstAabb2(pathMin, pathMax, proxy->m_aabbMin, proxy->m_aabbMax) && hit.wants(*proxy)) {
            nearSolid = true;
            break;
        }
    }
    if (!nearSolid) return;
    const btQuaternion rotation = r.getWorldTransform().getRotation();
    world_->convexSweepTest(&ball, btTransform(rotation, from), btTransform(rotation, to), hit, allowed);
    // A fraction of 1 means that the full move is free.
    if (!hit.hasHit() || hit.m_closestHitFraction >= 1.0f) return;
    btTransform clamped = r.getWorldTransform();
    // For a 2 m move and a hit fraction of 0.25, the body ends 0.5 m along. Its rotation and
    // velocity are kept, so it goes on into the surface at the next step.
    clamped.setOrigin(from.lerp(to, hit.m_closestHitFraction));
    r.setCenterOfMassTransform(clamped);
}

} // namespace wf::detail
