// The page around the game: start-up arguments, full screen, and what the game tells the page.
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const stage = document.getElementById("stage");

  // The game's command line, for tests and links: index.html?args=--scene%201%20--trace
  const query = new URLSearchParams(location.search);
  const args = (query.get("args") || "").split(" ").filter((word) => word.length > 0);

  // What the game reports after each turn (frames, gameTime, scene), and the page's hooks.
  window.wakeflip = {
    frames: 0,
    gameTime: 0,
    scene: -1,
    firstFrameAt: null,
    traceLines: [],
    firstFrame(ms) {
      this.firstFrameAt = ms;
      document.body.classList.add("running");
      // The full-screen button and its margin, against the canvas's top-right corner.
      const button = document.getElementById("fullscreen").getBoundingClientRect();
      const area = canvas.getBoundingClientRect();
      Module._wf_web_set_page_cover(1, 1, area.right - button.left, button.bottom - area.top);
    },
    ended() {
      document.body.classList.remove("running");
    },
    // Runs a protocol line ("get <target>", "key Escape", ...) on the live game.
    run(line) {
      const bytes = new TextEncoder().encode(line + "\0");
      const p = Module._malloc(bytes.length);
      Module.HEAPU8.set(bytes, p);
      Module._wf_web_run_line(p);
      Module._free(p);
    },
    // The path of the button a press at this point of the canvas (CSS pixels) reaches, or "".
    buttonAt(x, y) {
      const p = Module._wf_web_button_at(x, y);
      const path = Module.UTF8ToString(p);
      Module._free(p);
      return path;
    },
  };

  function isFullscreen() {
    return document.fullscreenElement || document.webkitFullscreenElement;
  }

  // Browsers grant full screen only inside the handler of the player's own click or key.
  function toggleFullscreen() {
    if (isFullscreen()) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
      return;
    }
    const request = stage.requestFullscreen || stage.webkitRequestFullscreen;
    if (!request) return;
    Promise.resolve(request.call(stage, { navigationUI: "hide" }))
      .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("landscape"))
      .catch(() => {}); // refused or no orientation lock: the page plays on as it is
    canvas.focus();
  }

  document.getElementById("fullscreen").addEventListener("click", toggleFullscreen);
  window.addEventListener("keydown", (e) => {
    if (e.key !== "F11") return;
    e.preventDefault();
    toggleFullscreen();
  }, true);
  // A long press or a pinch anywhere on the page does nothing.
  document.addEventListener("contextmenu", (e) => e.preventDefault());
  document.addEventListener("gesturestart", (e) => e.preventDefault());
  // Some phones report their tilt only after the player allows it, from a touch.
  if (window.DeviceOrientationEvent && typeof DeviceOrientationEvent.requestPermission === "function") {
    canvas.addEventListener("touchend", () => {
      DeviceOrientationEvent.requestPermission().catch(() => {}); // refused: the sticks steer
    }, { once: true });
  }

  function showFailure(text) {
    const box = document.getElementById("failed");
    box.textContent = text;
    document.body.classList.add("failed");
  }

  window.Module = {
    canvas,
    arguments: args,
    print(text) {
      if (text.startsWith("{")) window.wakeflip.traceLines.push(text);
      console.log(text);
    },
    printErr(text) {
      console.warn(text);
    },
    onAbort(what) {
      showFailure("Wakeflip stopped: " + what);
    },
  };

  canvas.addEventListener("webglcontextlost", (e) => {
    e.preventDefault();
    showFailure("The graphics card was reset. Reload the page to play on.");
  });
})();
