#pragma once

namespace wf {

class ComponentRegistry;

/// Registers the front-end scripts: loading, hintLoading, MainMenuController, PlayUIAnim and
/// PlayUIAnimDelay, with their fields and operations. Call once per registry, with the engine's
/// own types registered; calling again replaces the descriptions.
void registerFrontendComponents(ComponentRegistry& registry);

} // namespace wf
