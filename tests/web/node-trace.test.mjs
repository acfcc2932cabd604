// The same wasm as the page, run headless under node, gives the native binary's trace.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { repo, pageDir } from "./support.mjs";

const native = process.env.WF_NATIVE || path.join(repo, "build/debug/app/wakeflip");
const script = path.relative(repo, path.join(repo, "tests/web/fixtures/ride.txt"));
const args = ["--headless", "--scene", "1", "--autopilot", "--seed", "7", "--script", script, "--trace"];

function run(command, extra) {
  const r = spawnSync(command[0], [...command.slice(1), ...args, ...extra], { cwd: repo, encoding: "utf8" });
  assert.equal(r.status, 0, `${command.join(" ")} exited ${r.status}: ${r.stderr}`);
  // Log lines aside: each backend says what it runs on.
  return r.stdout.trim().split("\n").map((l) => JSON.parse(l)).filter((l) => l.type !== "log");
}

test("the node trace of a scripted ride equals the native one", { skip: !existsSync(native) && `no ${native}` }, () => {
  const theirs = run([native], ["--data-dir", mkdtempSync(path.join(tmpdir(), "wakeflip-native-"))]);
  const ours = run([process.execPath, "--no-experimental-fetch", path.join(pageDir, "wakeflip.js")], []);
  assert.ok(theirs.some((l) => l.type === "get"), "the ride reads the game's state");
  assert.deepEqual(ours, theirs);
});
