// libFuzzer target: any bytes as a scene file, loaded into the engine with every component
// type of the game registered and the real prefabs at hand. A broken file must be refused
// with a reason; nothing may crash, hang, leak or trip a sanitizer.

#include "app/GameComposition.h"
#include "platform/data/SceneLoader.h"
#include "platform/engine/Engine.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Harness {
    fs::path folder;
    fs::path scene;

    Harness()
    {
        // Memory-backed when the machine has it: every input is written once.
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        folder = base / ("wf-fuzz-" + std::to_string(getpid()));
        fs::create_directories(folder);
        scene = folder / "scene.json";
    }
    ~Harness()
    {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

Harness& harness()
{
    static Harness h;
    return h;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Harness& h = harness();
    {
        std::ofstream out(h.scene, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // A fresh engine per input, so one input's scene cannot hide another's fault.
    wf::Engine engine(wf::EngineOptions{.headless = true});
    engine.log().setSink({});
    wf::registerGameModules(engine.registry());
    engine.setSceneBuilder(1, "fuzz", wf::sceneFileBuilder(engine, WF_DATA_ROOT, h.scene));
    if (engine.loadSceneNow(1)) {
        engine.frame(1.0f / 60.0f);
    }
    return 0;
}
