// What the browser tests share: the built page served on 127.0.0.1, Debian's chromium driven by
// playwright-core, and the page's own report of the game (window.wakeflip).
import { chromium } from "playwright-core";
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { existsSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const pageDir = process.env.WF_WEB_DIR || path.join(repo, "build/web");

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream" };

/// Serves the built page; resolves to { url, close }.
export async function servePage() {
  if (!existsSync(path.join(pageDir, "wakeflip.wasm"))) throw new Error(`no web build in ${pageDir}: run scripts/web.sh`);
  const server = createServer(async (req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
    const file = path.join(pageDir, path.normalize(name));
    if (!file.startsWith(pageDir)) return res.writeHead(403).end();
    try {
      const body = await readFile(file);
      res.writeHead(200, { "content-type": types[path.extname(file)] || "application/octet-stream" }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => new Promise((r) => server.close(r)) };
}

/// Debian's chromium, drawing WebGL 2 on SwiftShader without a GPU.
export function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.WF_CHROMIUM || "/usr/bin/chromium",
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox", "--autoplay-policy=user-gesture-required"],
  });
}

/// The consent dialog answered, so a fresh page opens on the main menu.
export function consentSettled() {
  localStorage.setItem("wakeflip.int.showConsent", "1");
}

/// Opens the game in `context` with these command-line words; resolves once a frame is drawn.
export async function openGame(context, url, args = [], { initScript } = {}) {
  const page = await context.newPage();
  if (initScript) await page.addInitScript(initScript);
  page.on("pageerror", (e) => console.error("page error:", e.message));
  await page.goto(`${url}index.html?args=${encodeURIComponent(args.join(" "))}`);
  await waitForFrames(page, 1);
  return page;
}

export async function waitForFrames(page, frames, timeout = 60000) {
  await page.waitForFunction((n) => window.wakeflip && window.wakeflip.frames >= n, frames, { timeout, polling: 50 });
}

/// The game's trace lines (with --trace), parsed.
export async function traceLines(page) {
  return (await page.evaluate(() => window.wakeflip.traceLines)).map((line) => JSON.parse(line));
}

/// Runs `get <target>` on the live game and resolves to its value.
export async function get(page, target) {
  const before = (await traceLines(page)).length;
  await page.evaluate((t) => window.wakeflip.run(`get ${t}`), target);
  await page.waitForFunction((n) => window.wakeflip.traceLines.length > n, before, { timeout: 20000, polling: 50 });
  const line = (await traceLines(page)).slice(before).find((l) => l.type === "get" || l.type === "error");
  if (line.type === "error") throw new Error(line.text);
  return line.value;
}

/// Looks for the button whose node path ends in `name` on a grid over the canvas; resolves to
/// its hit area's centre in CSS pixels, or null.
export async function findButton(page, name, step = 16) {
  return page.evaluate(
    ({ name, step }) => {
      const c = document.getElementById("canvas").getBoundingClientRect();
      let xs = [], ys = [];
      for (let y = step / 2; y < c.height; y += step) {
        for (let x = step / 2; x < c.width; x += step) {
          const p = window.wakeflip.buttonAt(x, y);
          if (p === name || p.endsWith("/" + name)) { xs.push(x); ys.push(y); }
        }
      }
      if (xs.length === 0) return null;
      return { x: (Math.min(...xs) + Math.max(...xs)) / 2, y: (Math.min(...ys) + Math.max(...ys)) / 2,
               width: Math.max(...xs) - Math.min(...xs), height: Math.max(...ys) - Math.min(...ys) };
    },
    { name, step });
}

/// Waits until the button is there and has stopped moving (panels slide in); resolves to
/// where findButton sees it.
export async function waitForButton(page, name, timeout = 90000) {
  const end = Date.now() + timeout;
  let last = null;
  for (;;) {
    const found = await findButton(page, name);
    // Within a grid step: a pulsing button keeps its centre.
    if (found && last && Math.abs(found.x - last.x) <= 16 && Math.abs(found.y - last.y) <= 16) return found;
    last = found;
    if (Date.now() > end) throw new Error(`no button ${name} came to rest`);
    await page.waitForTimeout(400);
  }
}

/// Real touches through the browser's input pipeline: each step is a list of fingers
/// ({id, x, y}) held at once; an empty list lifts them all.
export async function touch(page) {
  const cdp = await page.context().newCDPSession(page);
  let down = [];
  return async function fingers(points) {
    const ids = new Set(points.map((p) => p.id));
    const type = down.length === 0 ? "touchStart" : points.length === 0 ? "touchEnd" : "touchMove";
    // Fingers joining or leaving while others stay are their own start or end events.
    const joining = points.filter((p) => !down.some((d) => d.id === p.id));
    const leaving = down.filter((d) => !ids.has(d.id));
    const asPoints = (list) => list.map((p) => ({ x: p.x, y: p.y, id: p.id, radiusX: 4, radiusY: 4, force: 1 }));
    if (type === "touchMove" && joining.length > 0) {
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: asPoints(points) });
    } else if (type === "touchMove" && leaving.length > 0) {
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: asPoints(points) });
    } else {
      await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: asPoints(points) });
    }
    down = points;
  };
}

export async function tap(page, point) {
  const fingers = await touch(page);
  await fingers([{ id: 1, ...point }]);
  await page.waitForTimeout(120);
  await fingers([]);
}

/// Colours of a screenshot of the page, read back through a 2D canvas.
export async function screenshotColours(page, points) {
  const png = (await page.screenshot()).toString("base64");
  return page.evaluate(
    async ({ png, points }) => {
      const img = new Image();
      img.src = "data:image/png;base64," + png;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      const data = g.getImageData(0, 0, img.width, img.height).data;
      const distinct = new Set();
      for (let i = 0; i < data.length; i += 4 * 97) distinct.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
      const at = points.map(({ x, y }) => {
        const i = 4 * (Math.round(y) * img.width + Math.round(x));
        return [data[i], data[i + 1], data[i + 2]];
      });
      return { distinct: distinct.size, at };
    },
    { png, points });
}
