// The web page in Debian's chromium: it draws, plays by touch, keeps progress, survives a
// browser that refuses storage, and stands still while hidden.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import {
  servePage, launchBrowser, openGame, consentSettled, findButton, waitForButton, tap, touch, get,
  traceLines, screenshotColours, waitForFrames,
} from "./support.mjs";

let server, browser;
before(async () => {
  server = await servePage();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

const phone = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

test("the page draws the main menu, its Play button where taps reach it", async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await openGame(context, server.url, [], { initScript: consentSettled });
  const play = await waitForButton(page, "Mainmenu/MMPanel/Play");
  await page.waitForTimeout(1500); // the menu's slide-in settles
  const shot = await screenshotColours(page, [play, { x: 4, y: 4 }]);
  assert.ok(shot.distinct > 50, `the picture is more than a few colours (${shot.distinct})`);
  assert.notDeepEqual(shot.at[0], shot.at[1], "the Play button is drawn where it takes presses");
  assert.ok(play.width > 40 && play.height > 20, "Play is a button of some size");
  assert.ok(play.x > 320 && play.x < 960, `Play sits in the middle third across (${play.x})`);
  const [w, h] = await page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
  assert.deepEqual([w, h], [1280, 720], "the drawing buffer is the canvas's size at a pixel ratio of 1");
  await context.close();
});

test("a phone taps into level 1 and rides with two thumbs at once", async () => {
  const context = await browser.newContext(phone);
  const page = await openGame(context, server.url, ["--trace"], { initScript: consentSettled });
  const [w, h] = await page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
  assert.deepEqual([w, h], [1688, 780], "the pixel ratio of 3 is capped at 2");

  // Cold start: Play, then the showroom's ride button loads level 1.
  for (const name of ["Mainmenu/MMPanel/Play", "BSPanel/Ride"]) {
    const at = await waitForButton(page, name);
    await tap(page, at);
    await page.waitForTimeout(400);
  }
  await page.waitForFunction(() => window.wakeflip.scene === 1, null, { timeout: 60000 });
  const start = await waitForButton(page, "Start");
  await tap(page, start);
  await page.waitForTimeout(500);

  const before = (await get(page, "@JetSkiController")).position;
  // Left thumb steers on the left stick, right thumb holds the throttle stick up, together.
  // The right stick sits in from the right edge by the band the full-screen button takes.
  const fingers = await touch(page);
  const steer = { id: 1, x: 60, y: 330 }, throttle = { id: 2, x: 730, y: 330 };
  await fingers([steer]);
  await fingers([steer, throttle]);
  await fingers([{ ...steer, x: 90 }, { ...throttle, y: 290 }]);
  // Two seconds of the game's time, however slowly the software renderer draws them.
  const held = await page.evaluate(() => window.wakeflip.gameTime);
  await page.waitForFunction((t) => window.wakeflip.gameTime >= t + 2, held, { timeout: 60000, polling: 100 });
  const knobs = [
    await get(page, "UI/InGame/Controls/JoystickLR/Knob:UIRect.anchoredPosition"),
    await get(page, "UI/InGame/Controls/JoystickFB/Knob:UIRect.anchoredPosition"),
  ];
  const after = (await get(page, "@JetSkiController")).position;
  await fingers([]);
  const moved = Math.hypot(after[0] - before[0], after[2] - before[2]);
  assert.ok(moved > 2, `the jet ski moved (${moved.toFixed(2)} m)`);
  assert.ok(knobs[0][0] > 0, `the steering knob is pushed right while the throttle is held (${knobs[0]})`);
  assert.ok(knobs[1][1] > 0, `the throttle knob is pushed up while the other thumb steers (${knobs[1]})`);
  const scenes = (await traceLines(page)).filter((l) => l.type === "scene").map((l) => l.index);
  assert.deepEqual(scenes.slice(-1), [1]);
  await context.close();
});

test("progress survives a reload 100 ms after the write and a closed and reopened page", async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const coins = "Mainmenu/CoinBar/Coins:TextLabel";
  const first = await openGame(context, server.url, ["--trace", "--set", "EarnedCoins=4321"], { initScript: consentSettled });
  await first.waitForFunction(
    () => window.wakeflip.traceLines.some((l) => l.includes('"key":"EarnedCoins"') && l.includes("4321")), null, { timeout: 20000 });
  await first.waitForTimeout(100);
  await first.goto(`${server.url}index.html?args=--trace`);
  await waitForFrames(first, 1);
  await waitForButton(first, "Mainmenu/MMPanel/Play");
  assert.equal(await get(first, coins), "4321", "after a reload");
  await first.close();

  const second = await openGame(context, server.url, ["--trace"]);
  await waitForButton(second, "Mainmenu/MMPanel/Play");
  assert.equal(await get(second, coins), "4321", "after closing the tab and opening it again");
  await context.close();
});

test("a browser that refuses storage still plays, and says so once", async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const refuse = () => {
    Object.defineProperty(window, "localStorage", {
      get() { throw new DOMException("The operation is insecure.", "SecurityError"); },
    });
  };
  const page = await openGame(context, server.url, ["--trace"], { initScript: refuse });
  // Nothing settles the consent question for it: it asks, and the answer opens the menu.
  await tap(page, await waitForButton(page, "Yes"));
  await waitForButton(page, "Mainmenu/MMPanel/Play");
  const logs = (await traceLines(page)).filter((l) => l.type === "log" && l.text.startsWith("Progress store:"));
  assert.equal(logs.length, 1, "one line, not one per write");
  assert.match(logs[0].text, /refuses storage \(SecurityError\)/);
  const stored = (await traceLines(page)).filter((l) => l.type === "store" && l.key === "showConsent");
  assert.deepEqual(stored.map((l) => l.value), [1], "the answer is still kept for the visit");
  await context.close();
});

test("a hidden tab stands still and picks up where it stood", async () => {
  const context = await browser.newContext({ viewport: { width: 640, height: 360 } });
  // The tab is hidden the way a phone's browser hides it: the page's visibility changes
  // while its animation frames keep coming, so only the game's own check can stand it still.
  const page = await openGame(context, server.url, [], {
    initScript: () => {
      let hidden = false;
      Object.defineProperty(document, "hidden", { get: () => hidden });
      Object.defineProperty(document, "visibilityState", { get: () => (hidden ? "hidden" : "visible") });
      window.setHidden = (h) => { hidden = h; document.dispatchEvent(new Event("visibilitychange")); };
    },
  });
  await waitForFrames(page, 10);
  await page.evaluate(() => window.setHidden(true));
  await page.waitForTimeout(300);
  const hidden = await page.evaluate(() => [window.wakeflip.frames, window.wakeflip.gameTime]);
  await page.waitForTimeout(2000);
  const still = await page.evaluate(() => [window.wakeflip.frames, window.wakeflip.gameTime]);
  assert.deepEqual(still, hidden, "no frame ran while hidden");

  await page.evaluate(() => window.setHidden(false));
  await waitForFrames(page, hidden[0] + 5);
  const back = await page.evaluate(() => window.wakeflip.gameTime);
  assert.ok(back - hidden[1] < 1.5, `the hidden seconds never reach the game (${(back - hidden[1]).toFixed(2)} s)`);
  await context.close();
});

test("with tilt steering on, a phone tilted like a wheel steers the jet ski", async () => {
  // One ride for each way round: the jet ski ends up on the side it was tilted to.
  async function rideTilted(gamma) {
    const context = await browser.newContext(phone);
    const page = await openGame(context, server.url, ["--trace", "--scene", "1"], {
      initScript: () => {
        localStorage.setItem("wakeflip.int.showConsent", "1");
        localStorage.setItem("wakeflip.int.TiltSteering", "1");
        localStorage.setItem("wakeflip.int.AutoThrottle", "1");
      },
    });
    await tap(page, await waitForButton(page, "Start"));
    const before = (await get(page, "@JetSkiController")).position;
    const held = await page.evaluate(() => window.wakeflip.gameTime);
    // Held sideways the wheel's turn reads as beta, upright as gamma: the page's screen
    // angle decides, so the reading tilts both.
    await page.evaluate((g) => {
      window.tilting = setInterval(() => window.dispatchEvent(
        new DeviceOrientationEvent("deviceorientation", { alpha: 5, beta: g, gamma: g })), 50);
    }, gamma);
    await page.waitForFunction((t) => window.wakeflip.gameTime >= t + 3, held, { timeout: 90000, polling: 100 });
    const after = (await get(page, "@JetSkiController")).position;
    await context.close();
    return after[0] - before[0];
  }
  const right = await rideTilted(30);
  const left = await rideTilted(-30);
  assert.ok(right - left > 1, `tilted right it ends right of where tilted left takes it (${right.toFixed(2)} m against ${left.toFixed(2)} m)`);
});

/// The page's full-screen button in canvas CSS pixels, the corner it sits in, the game buttons
/// that answer a press anywhere on it, and the banner ads it lies over.
async function underTheFullScreenButton(page) {
  return page.evaluate(() => {
    const r = document.getElementById("fullscreen").getBoundingClientRect();
    const c = document.getElementById("canvas").getBoundingClientRect();
    const b = { left: r.left - c.left, top: r.top - c.top, right: r.right - c.left, bottom: r.bottom - c.top };
    const corner = (b.top < 12 ? "top" : b.bottom > c.height - 12 ? "bottom" : "middle") + " " +
      (b.left < 12 ? "left" : b.right > c.width - 12 ? "right" : "middle");
    const hits = new Set();
    for (let y = b.top; y <= b.bottom; y += 3) {
      for (let x = b.left; x <= b.right; x += 3) {
        const p = window.wakeflip.buttonAt(x, y);
        if (p) hits.add(p);
      }
    }
    const banners = window.wakeflip.bannerBoxes().filter((a) =>
      a.left < b.right && b.left < a.left + a.width && a.top < b.bottom && b.top < a.top + a.height);
    return { button: b, corner, gameButtons: [...hits], banners };
  });
}

const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const hitBox = (found) => ({ left: found.x - found.width / 2 - 8, right: found.x + found.width / 2 + 8,
                             top: found.y - found.height / 2 - 8, bottom: found.y + found.height / 2 + 8 });

test("the full-screen button covers no control of the game or of an ad, on phones either way up and a desktop", async () => {
  // Upright, the top banner spans the width and the big one takes the bottom right, so the
  // button keeps to the bottom left; wider pages keep it top right, clear of the banner.
  const shapes = [
    ["phone sideways", phone, "top right"],
    ["desktop", { viewport: { width: 1280, height: 720 } }, "top right"],
    ["phone upright", { ...phone, viewport: { width: 390, height: 844 } }, "bottom left"],
    ["large phone upright", { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, hasTouch: true, isMobile: true },
     "bottom left"],
  ];
  for (const [name, options, corner] of shapes) {
    const context = await browser.newContext(options);
    const page = await openGame(context, server.url, [], { initScript: consentSettled });
    // The main menu, under its banner ad.
    await waitForButton(page, "Mainmenu/MMPanel/Play");
    await page.waitForFunction(() => window.wakeflip.bannerBoxes().length > 0, null, { timeout: 30000, polling: 100 });
    const menu = await underTheFullScreenButton(page);
    assert.equal(menu.corner, corner, `${name}: the button's corner`);
    assert.deepEqual(menu.gameButtons, [], `${name}: menu buttons under the page's button`);
    assert.deepEqual(menu.banners, [], `${name}: banner ads under the page's button`);

    // A level: the heads-up display's controls have moved in clear of it.
    await tap(page, await waitForButton(page, "Mainmenu/MMPanel/Play"));
    await tap(page, await waitForButton(page, "BSPanel/Ride"));
    await page.waitForFunction(() => window.wakeflip.scene === 1, null, { timeout: 60000 });
    await tap(page, await waitForButton(page, "Start"));
    const pause = await waitForButton(page, "InGame/PauseButton");
    const ride = await underTheFullScreenButton(page);
    assert.deepEqual(ride.gameButtons, [], `${name}: game buttons under the page's button`);
    assert.deepEqual(ride.banners, [], `${name}: banner ads under the page's button`);
    assert.ok(!overlaps(hitBox(pause), ride.button), `${name}: the pause button (${JSON.stringify(pause)}) clear of the page's button`);
    await context.close();
  }
});

/// Whether the heads-up display is up once `frames` more frames have run (a tap takes effect
/// on the next frame, however slowly the software renderer draws them).
async function displayShownAfterFrames(page, frames) {
  await waitForFrames(page, (await page.evaluate(() => window.wakeflip.frames)) + frames);
  return (await get(page, "UI/InGame")).active;
}

test("turning the phone mid-ride resizes the drawing buffer, moves the page's button, and the game answers at once", async () => {
  const upright = { ...phone, viewport: { width: 390, height: 844 } };
  const context = await browser.newContext(upright);
  // No page notice stands between an upright phone and the ride: its brief's START takes the tap.
  const page = await openGame(context, server.url, ["--trace", "--scene", "1"], { initScript: consentSettled });
  await tap(page, await waitForButton(page, "Start"));
  let start = true;
  for (let tries = 0; start && tries < 40; ++tries) {
    await page.waitForTimeout(250);
    start = await findButton(page, "BriefPanel/Start");
  }
  assert.equal(start, null, "the brief and its START are gone: the ride has started");

  const turns = [["sideways", 844, 390, "top right"], ["upright again", 390, 844, "bottom left"]];
  for (const [name, width, height, corner] of turns) {
    await page.setViewportSize({ width, height });
    const frames = await page.evaluate(() => window.wakeflip.frames);
    await waitForFrames(page, frames + 3);
    const size = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      return [c.width, c.height, c.clientWidth, c.clientHeight];
    });
    // The ratio of 3 is capped at 2; buffer and element keep one shape, so nothing stretches.
    assert.deepEqual(size, [width * 2, height * 2, width, height], `${name}: the drawing buffer follows the page`);
    const cover = await underTheFullScreenButton(page);
    assert.equal(cover.corner, corner, `${name}: the button's corner`);
    assert.deepEqual(cover.gameButtons, [], `${name}: game buttons under the page's button after the turn`);

    // A tap where the pause button now is pauses the ride; the resume carries on riding.
    const pause = await waitForButton(page, "InGame/PauseButton");
    assert.ok(!overlaps(hitBox(pause), cover.button), `${name}: the pause button clear of the page's button`);
    // Paused, the display gives way to the pause card; resumed, it is back.
    await tap(page, pause);
    assert.equal(await displayShownAfterFrames(page, 20), false, `${name}: the tap paused the ride`);
    // The pause may bring an interstitial: the back key closes it, as on a phone.
    if (await page.evaluate(() => window.wakeflip.adCovering)) {
      await page.evaluate(() => window.wakeflip.run("key Escape"));
      await page.waitForFunction(() => !window.wakeflip.adCovering, null, { timeout: 20000, polling: 100 });
    }
    await tap(page, await waitForButton(page, "PausePanel/Resume"));
    assert.equal(await displayShownAfterFrames(page, 5), true, `${name}: the tap on RESUME carried on the ride`);
  }
  await context.close();
});
