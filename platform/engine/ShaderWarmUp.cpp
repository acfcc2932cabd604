/*
 * Runs the installed compiler at most once per collection name, and counts the warm-up even
 * without one.
 */
#include "platform/engine/ShaderWarmUp.h"

#include "platform/core/Log.h"

namespace wf {

bool ShaderWarmUp::warmUp(const ShaderVariantCollection& collection)
{
    // Only the name is compared, not the variants.
    if (!warm_.insert(collection.name).second) return false;
    ++warmUps_;
    if (!compiler_) return true;
    const int ready = compiler_(collection.variants);
    log_.writef("Shaders warmed up: {} (programs ready: {})", collection.name, ready);
    return true;
}

} // namespace wf
