#include "platform/physics/PhysicsWorld.h"

namespace wf {

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(float /*dt*/) { (void)engine_; }

} // namespace wf
