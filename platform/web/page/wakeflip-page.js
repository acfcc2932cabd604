// The page around the game: start-up arguments, full screen, and what the game tells the page.
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const stage = document.getElementById("stage");

  // The game's command line, for tests and links: index.html?args=--scene%201%20--trace
  const query = new URLSearchParams(location.search);
  const args = (query.get("args") || "").split(" ").filter((word) => word.length > 0);

  // What the game reports after each turn (frames, gameTime, scene, whether an ad covers the
  // game), and the page's hooks.
  window.wakeflip = {
    frames: 0,
    gameTime: 0,
    scene: -1,
    adCovering: false,
    firstFrameAt: null,
    traceLines: [],
    firstFrame(ms) {
      this.firstFrameAt = ms;
      document.body.classList.add("running");
      tellCover();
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
    // Where the banner ads draw now: [{left, top, width, height}] in CSS pixels of the canvas.
    bannerBoxes() {
      const p = Module._wf_web_banner_boxes();
      const boxes = JSON.parse(Module.UTF8ToString(p));
      Module._free(p);
      return boxes.map(([left, top, width, height]) => ({ left, top, width, height }));
    },
  };

  // The full-screen button and its margin, against the canvas's corner nearest to it; told
  // again whenever the page changes shape, since the button changes corner with it.
  function tellCover() {
    if (!document.body.classList.contains("running")) return;
    const button = document.getElementById("fullscreen").getBoundingClientRect();
    const area = canvas.getBoundingClientRect();
    const left = button.left + button.width / 2 < area.left + area.width / 2;
    const top = button.top + button.height / 2 < area.top + area.height / 2;
    Module._wf_web_set_page_cover(left ? 0 : 1, top ? 1 : 0, left ? button.right - area.left : area.right - button.left,
                                  top ? button.bottom - area.top : area.bottom - button.top);
  }
  window.addEventListener("resize", tellCover);
  window.addEventListener("orientationchange", tellCover);
  document.addEventListener("fullscreenchange", tellCover);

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
    // No orientation lock: the game plays either way up, as the player holds the phone.
    Promise.resolve(request.call(stage, { navigationUI: "hide" })).catch(() => {}); // refused: plays on as it is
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
