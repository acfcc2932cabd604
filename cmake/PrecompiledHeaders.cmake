# Precompiled headers for the standard and third-party headers most files include: parsed
# once per target instead of once per file. They take about an eighth off the CPU time of a
# clean debug build and of the web build. WF_PCH=OFF builds without them, which also checks
# that every file includes what it uses.
option(WF_PCH "Precompile the common standard and third-party headers" ON)

set(WF_PCH_COMMON
  <algorithm> <array> <cmath> <cstdint> <filesystem> <functional> <map> <memory> <optional>
  <string> <string_view> <unordered_map> <utility> <vector>
  <fmt/format.h> <glm/glm.hpp> <nlohmann/json.hpp>)

# Usage: wf_precompile(target [extra headers...])
function(wf_precompile target)
  if(WF_PCH)
    target_precompile_headers(${target} PRIVATE ${WF_PCH_COMMON} ${ARGN})
  endif()
endfunction()
