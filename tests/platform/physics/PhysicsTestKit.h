#pragma once

// Test kit for the physics world: an engine with helpers to build small scenes and step them,
// a listener that checks the contact contract on every pair, and a script that writes down the
// contacts it hears.

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ContactListener.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/ScriptComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace wf::test {

inline void expectNear(Vec3 actual, Vec3 expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// Checks, for every collider pair, that contacts come as (enter, then exit or dropped)* and
/// that a pair is always of one kind (trigger or collision).
class ContractListener : public ContactListener {
public:
    void onContactEvent(ContactEventKind kind, Collider& a, Collider& b) override
    {
        const ObjectId ia = a.id();
        const ObjectId ib = b.id();
        const auto key = ia < ib ? std::make_pair(ia, ib) : std::make_pair(ib, ia);
        const bool enter = kind == ContactEventKind::TriggerEnter || kind == ContactEventKind::CollisionEnter;
        auto it = open_.find(key);
        if (enter) {
            if (it != open_.end()) ADD_FAILURE() << "second enter while touching: " << names(a, b);
            open_[key] = kind;
        } else {
            if (it == open_.end()) {
                ADD_FAILURE() << "end without an enter: " << names(a, b);
            } else {
                const bool trigger = it->second == ContactEventKind::TriggerEnter;
                if (kind == ContactEventKind::TriggerExit && !trigger) ADD_FAILURE() << "trigger exit of a collision";
                if (kind == ContactEventKind::CollisionExit && trigger) ADD_FAILURE() << "collision exit of a trigger";
                open_.erase(it);
            }
        }
        const char* label = kind == ContactEventKind::Dropped ? "dropped" : enter ? "enter" : "exit";
        events.push_back(std::string(label) + " " + names(a, b));
    }

    [[nodiscard]] std::size_t openCount() const { return open_.size(); }

    std::vector<std::string> events;

private:
    /// The two node names in alphabetical order: which side is first is not part of the contract.
    static std::string names(const Collider& a, const Collider& b)
    {
        const auto& [first, second] = std::minmax(a.node().name(), b.node().name());
        return first + "/" + second;
    }

    std::map<std::pair<ObjectId, ObjectId>, ContactEventKind> open_;
};

/// Writes "trigger+ Other", "trigger- Other", "collision+ Other#Tag", "collision- Other#Tag"
/// for each contact it hears, and keeps the last collision it was given.
class ContactScript : public ScriptComponent {
public:
    std::vector<std::string> heard;
    Collision lastEnter;
    /// Runs inside every enter (trigger or collision), after the line is written.
    std::function<void(ContactScript&)> onEnterHook;

    void onTriggerEnter(Collider& other) override
    {
        heard.push_back("trigger+ " + other.node().name());
        if (onEnterHook) onEnterHook(*this);
    }
    void onTriggerExit(Collider& other) override { heard.push_back("trigger- " + other.node().name()); }
    void onCollisionEnter(const Collision& c) override
    {
        heard.push_back("collision+ " + c.node->name() + "#" + c.tag);
        lastEnter = c;
        if (onEnterHook) onEnterHook(*this);
    }
    void onCollisionExit(const Collision& c) override
    {
        heard.push_back("collision- " + c.node->name() + "#" + c.tag);
    }

    [[nodiscard]] std::string joined() const
    {
        std::string s;
        for (const auto& h : heard) s += (s.empty() ? "" : ", ") + h;
        return s;
    }
};

/// A running engine with an empty live scene, gravity off unless a test turns it on, and the
/// contract listener installed.
class PhysicsFixture : public ::testing::Test {
public:
    static constexpr float kStep = 0.02f;

    PhysicsFixture()
    {
        engine.log().setSink([this](std::string_view line) { logLines.emplace_back(line); });
        physics().setContactListener(&contract);
        physics().setGravity(Vec3{0.0f});
    }
    ~PhysicsFixture() override
    {
        physics().setContactListener(nullptr);
    }

    PhysicsWorld& physics() { return engine.physics(); }

    SceneNode& node(std::string name, Vec3 position = Vec3{0.0f}, SceneNode* parent = nullptr)
    {
        SceneNode& n = engine.activeScene().createNode(std::move(name), parent);
        n.setLocalPosition(position);
        return n;
    }
    RigidBody& body(SceneNode& n, float mass = 1.0f)
    {
        RigidBody& b = n.addComponent<RigidBody>();
        b.setMass(mass);
        return b;
    }
    BoxCollider& box(SceneNode& n, Vec3 size, bool trigger = false)
    {
        BoxCollider& c = n.addComponent<BoxCollider>();
        c.setSize(size);
        c.setTrigger(trigger);
        return c;
    }
    SphereCollider& sphere(SceneNode& n, float radius, bool trigger = false)
    {
        SphereCollider& c = n.addComponent<SphereCollider>();
        c.setRadius(radius);
        c.setTrigger(trigger);
        return c;
    }
    ContactScript& listen(SceneNode& n) { return n.addComponent<ContactScript>(); }

    void steps(int count, float dt = kStep)
    {
        for (int i = 0; i < count; ++i) physics().step(dt);
    }

    std::vector<std::string> logLines; // outlives the engine, which logs while shutting down
    ContractListener contract;         // outlives the engine: shutdown drops contacts
    Engine engine;
};

} // namespace wf::test
