#pragma once

#include "platform/registry/FieldCodec.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace wf {

class Log;

/// The shader programs a scene wants ready before it is first drawn.
struct ShaderVariantCollection {
    std::string name;
    /// The renderer's program names; empty means every program it has.
    std::vector<std::string> variants;

    static void describe(StructFields<ShaderVariantCollection>& f)
    {
        f.field("name", &ShaderVariantCollection::name).field("variants", &ShaderVariantCollection::variants);
    }
};

/// Warms shader programs up ahead of play, so a level's first frames do not stall while the
/// driver finishes them. The renderer installs what does the work; without one (headless) a
/// warm-up does nothing but is still recorded, so every mode makes the same call.
class ShaderWarmUp {
public:
    /// Compiles, links and draws once with each named program (every program when the list
    /// is empty); returns how many are ready.
    using Compiler = std::function<int(const std::vector<std::string>& variants)>;

    explicit ShaderWarmUp(Log& log) : log_(log) {}

    /// Replaces what does the work; an empty compiler makes warm-ups no-ops.
    void setCompiler(Compiler compiler) { compiler_ = std::move(compiler); }

    /// Warms `collection` up unless it already is (once per run, across scene loads). True
    /// when this call did the warm-up.
    bool warmUp(const ShaderVariantCollection& collection);
    [[nodiscard]] bool isWarmedUp(const std::string& collection) const { return warm_.contains(collection); }
    /// Warm-ups done so far.
    [[nodiscard]] int warmUps() const { return warmUps_; }

private:
    Log& log_;
    Compiler compiler_;
    std::set<std::string> warm_;
    int warmUps_ = 0;
};

} // namespace wf
