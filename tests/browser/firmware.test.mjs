// The firmware page in a real browser: an image made by the image tool is
// chosen and uploaded with its progress bar, the check shows the new
// version and region, the user confirms, the write's progress page hands
// over to the restart page, and the firmware partition of the device root
// holds the image's body afterwards. A refused image shows its reason.
// Started by tests/browser/run, which sets the environment.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";

const BASE = process.env.ORVIK_BASE;
const ROOT = process.env.ORVIK_ROOT;
const ADMIN = { username: "admin", password: "password" };
const SETTLE_MS = 15000;
const HEADER = 128;
const MAKE_IMAGE = path.resolve(import.meta.dirname, "../../device/tools/make-fw-image");

let browser;
let work;

before(async () => {
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM, args: ["--no-sandbox"] });
  work = mkdtempSync(path.join(os.tmpdir(), "orvik-fw-"));
});

after(async () => {
  await browser?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

function makeImage(name, args = []) {
  const file = path.join(work, name);
  execFileSync(MAKE_IMAGE, [file, ...args]);
  return file;
}

async function adminPage() {
  const context = await browser.newContext({ httpCredentials: { ...ADMIN, send: "always" } });
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("dialog", (dialog) => dialog.accept());
  return { context, page, errors };
}

// The firmware page, opened from the menu of the advanced shell.
async function openFirmwarePage(page) {
  await page.goto(BASE + "/adv_index.htm");
  await page.locator("#sidemenu a[data-page~='UPG_upgrade.htm']").click();
  return page.frameLocator("#formframe");
}

// The refusal runs first: the write test leaves its writer (which holds the
// firmware lock until the simulated reboot has run) ending in the background.
test("an image for another model is refused with its reason", async () => {
  const image = makeImage("other.img", ["--model", "ZT650"]);
  const { context, page, errors } = await adminPage();
  try {
    const frame = await openFirmwarePage(page);
    await frame.locator("#fw_file").setInputFiles(image);
    await frame.locator("#fw_upload").click();
    await assert.doesNotReject(
      frame.locator("#reason", { hasText: "The image is for another router model." }).waitFor(),
    );
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("an uploaded image is checked, confirmed, written and the router restarts", async () => {
  const image = makeImage("good.img", ["--version", "V1.0.4.8", "--region", "EU", "--body-size", "200000"]);
  const { context, page, errors } = await adminPage();
  try {
    const frame = await openFirmwarePage(page);
    await frame.locator("#fw_file").setInputFiles(image);
    await frame.locator("#fw_upload").click();

    await assert.doesNotReject(frame.locator("#new_version", { hasText: "V1.0.4.8" }).waitFor());
    assert.equal(await frame.locator("#new_region").textContent(), "EU");
    await frame.locator("#upgrade_yes").click();

    // The write's progress page hands over to the restart page, which takes
    // the whole window.
    await page.waitForFunction(() => document.body.className.includes("shell-takeover"));
    await frame.locator("#bar").waitFor({ state: "attached" });

    const body = readFileSync(image).subarray(HEADER);
    const flash = readFileSync(path.join(ROOT, "dev/mtd8"));
    assert.ok(flash.subarray(0, body.length).equals(body), "the partition holds the body");
    const journal = readFileSync(path.join(ROOT, "sim/commands.log"), "utf8");
    assert.match(journal, /nandwrite\t--input-skip=128\t-p\t-m\t-q\t\/dev\/mtd8\t\/tmp\/uhttp-upgrade\.img/);
    assert.match(journal, /\/sbin\/reboot -f/);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
