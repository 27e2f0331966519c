// The backup page in a real browser: the settings are saved to a file, a
// setting is changed, the saved file is chosen and uploaded, the waiting page
// reports the restore done and the setting is back. An edited file is
// refused with its message and changes nothing.
// Started by tests/browser/run, which sets the environment.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";

const BASE = process.env.ORVIK_BASE;
const ROOT = process.env.ORVIK_ROOT;
const CONFIG = process.env.ORVIK_CONFIG;
const ADMIN = { username: "admin", password: "password" };
const SETTLE_MS = 15000;

let browser;
let work;

before(async () => {
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM, args: ["--no-sandbox"] });
  work = mkdtempSync(path.join(os.tmpdir(), "orvik-bak-"));
});

after(async () => {
  await browser?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

function setting(key) {
  return execFileSync(CONFIG, ["get", key], { env: { ...process.env, ORVIK_ROOT: ROOT } }).toString().trim();
}
function set(key, value) {
  execFileSync(CONFIG, ["set", key, value], { env: { ...process.env, ORVIK_ROOT: ROOT } });
}

async function openBackupPage() {
  const context = await browser.newContext({ httpCredentials: { ...ADMIN, send: "always" }, acceptDownloads: true });
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("dialog", (dialog) => dialog.accept());
  await page.goto(BASE + "/adv_index.htm");
  await page.locator("#sidemenu a[data-page~='BAK_backup.htm']").click();
  return { context, page, frame: page.frameLocator("#formframe"), errors };
}

async function restore(frame, file) {
  await frame.locator("#restore_file").setInputFiles(file);
  await frame.locator("#restore_button").click();
  const result = frame.locator("#restore_result");
  await result.filter({ hasText: /\S/ }).waitFor();
  return result.textContent();
}

test("saved settings come back from the file; an edited file is refused", async () => {
  set("wl_ssid", "Before backup");
  const { context, page, frame, errors } = await openBackupPage();
  const [download] = await Promise.all([page.waitForEvent("download"), frame.locator("#backup_button").click()]);
  assert.equal(download.suggestedFilename(), "TARVONE_ZT640.cfg");
  const saved = path.join(work, "saved.cfg");
  await download.saveAs(saved);
  assert.match(readFileSync(saved, "latin1"), /^ORVIK-CONFIG \d+\n[\s\S]*wl_ssid=Before backup\n/);

  set("wl_ssid", "After backup");
  assert.match(await restore(frame, saved), /restored/);
  assert.equal(setting("wl_ssid"), "Before backup");

  const edited = path.join(work, "edited.cfg");
  writeFileSync(edited, readFileSync(saved, "latin1").replace("Before backup", "Edited backup"), "latin1");
  set("wl_ssid", "Kept");
  await frame.locator("a", { hasText: "Back to Backup Settings" }).click();
  await page.locator("#sidemenu a[data-page~='BAK_backup.htm']").click();
  assert.match(await restore(frame, edited), /refused/);
  assert.equal(setting("wl_ssid"), "Kept");
  assert.deepEqual(errors, []);
  await context.close();
});
