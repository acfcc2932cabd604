// By hand, not a test: `node screenshots.mjs [folder]` writes the page's pictures (the menu,
// the showroom and level 1 with the touch sticks on a phone held sideways, the menu and level 1
// on one held upright) and prints the time from navigation to the first drawn frame of each
// page load.
import path from "node:path";
import { mkdirSync } from "node:fs";
import { servePage, launchBrowser, openGame, consentSettled, waitForButton, tap, repo } from "./support.mjs";

const out = process.argv[2] || path.join(repo, "docs/screenshots");
mkdirSync(out, { recursive: true });
const server = await servePage();
const browser = await launchBrowser();
const firstFrame = (page) => page.evaluate(() => window.wakeflip.firstFrameAt);

const desktop = await browser.newContext({ viewport: { width: 1280, height: 720 } });
const menu = await openGame(desktop, server.url, [], { initScript: consentSettled });
console.log(`first frame, 1280x720: ${(await firstFrame(menu)).toFixed(0)} ms after navigation`);
await waitForButton(menu, "Mainmenu/MMPanel/Play");
await menu.waitForTimeout(1500);
await menu.screenshot({ path: path.join(out, "web-menu.png") });
await desktop.close();

const phone = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
const page = await openGame(phone, server.url, [], { initScript: consentSettled });
console.log(`first frame, phone 844x390 at ratio 3: ${(await firstFrame(page)).toFixed(0)} ms after navigation`);
await tap(page, await waitForButton(page, "Mainmenu/MMPanel/Play"));
await waitForButton(page, "BSPanel/Ride");
await page.waitForTimeout(1500);
await page.screenshot({ path: path.join(out, "web-showroom.png") });
await tap(page, await waitForButton(page, "BSPanel/Ride"));
await page.waitForFunction(() => window.wakeflip.scene === 1, null, { timeout: 60000 });
await tap(page, await waitForButton(page, "Start"));
await page.waitForTimeout(3000);
await page.screenshot({ path: path.join(out, "web-level-phone.png") });
await phone.close();

const upright = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
const tall = await openGame(upright, server.url, [], { initScript: consentSettled });
console.log(`first frame, phone 390x844 at ratio 3: ${(await firstFrame(tall)).toFixed(0)} ms after navigation`);
await waitForButton(tall, "Mainmenu/MMPanel/Play");
await tall.waitForTimeout(1500);
await tall.screenshot({ path: path.join(out, "web-menu-phone-upright.png") });
await tap(tall, await waitForButton(tall, "Mainmenu/MMPanel/Play"));
await tap(tall, await waitForButton(tall, "BSPanel/Ride"));
await tall.waitForFunction(() => window.wakeflip.scene === 1, null, { timeout: 60000 });
await tap(tall, await waitForButton(tall, "Start"));
await tall.waitForTimeout(3000);
await tall.screenshot({ path: path.join(out, "web-level-phone-upright.png") });
await upright.close();

await browser.close();
await server.close();
