// The online update in a real browser. No packet leaves the machine: the
// update servers are host names the root cannot resolve (it names no name
// server), so a real check ends on "server file could not be fetched",
// which the page tells the user. For the later steps the test writes the
// check's result files into the root itself, as a check that found newer
// firmware leaves them: the page shows the version and release notes, its
// buttons post the download, the cancel and the install to func.cgi, and a
// download the test stands in for is installed through the write's progress
// page into the firmware partition, ending on the restart page.
// Started by tests/browser/run, which sets the environment.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { chromium } from "playwright-core";

const BASE = process.env.ORVIK_BASE;
const ROOT = process.env.ORVIK_ROOT;
const CONFIG = process.env.ORVIK_CONFIG;
const ADMIN = { username: "admin", password: "password" };
const SETTLE_MS = 20000;
const HEADER = 128;
const MAKE_IMAGE = path.resolve(import.meta.dirname, "../../device/tools/make-fw-image");
const INTERFACES = path.join(ROOT, "sim/interfaces");

let browser;
let work;
let interfaces;

function set(key, value) {
  execFileSync(CONFIG, ["set", key, value], { env: { ...process.env, ORVIK_ROOT: ROOT } });
}
function setting(key) {
  return execFileSync(CONFIG, ["get", key], { env: { ...process.env, ORVIK_ROOT: ROOT } }).toString().trim();
}
function tmp(name) {
  return path.join(ROOT, "tmp", name);
}
function code(value) {
  const bytes = Buffer.alloc(4);
  bytes.writeInt32LE(value);
  return bytes;
}
function clearCheck() {
  for (const name of ["auto_ctlfile", "auto_image", "auto_version", "auto_md5", "have_new_img",
                      "have_new_language", "upd_firm_info", "uhttp-upgrade.img"]) {
    rmSync(tmp(name), { force: true });
  }
}
// What a check that found V1.0.4.8 leaves behind (its notes are escaped by
// the router).
function foundNewFirmware() {
  clearCheck();
  writeFileSync(tmp("auto_ctlfile"), code(9999));
  writeFileSync(tmp("auto_version"), "V1.0.4.8\n");
  writeFileSync(tmp("have_new_img"), "1\n");
  writeFileSync(tmp("upd_firm_info"), "Faster &lt;Wi-Fi&gt; on 5 GHz<br>Security &amp; stability<br>");
}

before(async () => {
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM, args: ["--no-sandbox"] });
  work = mkdtempSync(path.join(os.tmpdir(), "orvik-update-"));
  // Online: the WAN cable is in and the WAN bridge has an address.
  interfaces = readFileSync(INTERFACES, "utf8");
  writeFileSync(INTERFACES, interfaces + "brwan ipv4=10.0.0.2 netmask=255.255.255.0 mac=02:5a:54:64:00:02\n");
  writeFileSync(tmp("port_status"), "1\n");
  set("upgrade_https_server", "https://updates.invalid");
  set("upgrade_ftp_server", "ftp://updates.invalid");
});

after(async () => {
  await browser?.close();
  if (interfaces !== undefined) writeFileSync(INTERFACES, interfaces);
  rmSync(tmp("port_status"), { force: true });
  clearCheck();
  if (work) rmSync(work, { recursive: true, force: true });
});

// The shell with its pages; every post to func.cgi is noted.
async function adminPage() {
  const context = await browser.newContext({ httpCredentials: { ...ADMIN, send: "always" } });
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  const errors = [];
  const posts = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("dialog", (dialog) => dialog.accept());
  page.on("request", (request) => {
    if (request.method() === "POST" && request.url().includes("/func.cgi?")) {
      posts.push({ page: decodeURIComponent(request.url()).split("?/")[1].split(" ")[0], body: request.postData() });
    }
  });
  return { context, page, errors, posts };
}

// The firmware page sets its switches from the settings once it has loaded.
// The frame may still be leaving the page before it: an evaluation that the
// navigation cuts short is tried again on the page that follows.
async function loaded(frame) {
  for (let attempt = 0; ; attempt++) {
    try {
      await frame.locator("body").evaluate(
        () => new Promise((done) => (document.readyState === "complete" ? done() : addEventListener("load", done))),
      );
      return;
    } catch (error) {
      if (attempt >= 5 || !String(error.message).includes("Execution context was destroyed")) throw error;
    }
  }
}

async function openCheckPage(page) {
  await page.goto(BASE + "/adv_index.htm#CheckNewFW_upgrade.htm");
  return page.frameLocator("#formframe");
}

test("a check whose server file cannot be fetched says so", async () => {
  clearCheck();
  const { context, page, errors, posts } = await adminPage();
  try {
    await page.goto(BASE + "/adv_index.htm");
    await page.locator("#sidemenu a[data-page~='UPG_upgrade.htm']").click();
    const frame = page.frameLocator("#formframe");
    await frame.locator("#check_button").click();

    const result = frame.locator("#check_result");
    await assert.doesNotReject(
      result.filter({ hasText: "The firmware information could not be fetched from the update server." }).waitFor(),
    );
    assert.equal(await frame.locator("#version_row").isVisible(), false);
    assert.equal(await frame.locator("#again_button").isVisible(), true);
    assert.equal(await frame.locator("#download_button").isVisible(), false);
    assert.deepEqual(posts, [{ page: "CheckNewFW_upgrade.htm", body: "submit_flag=download_confile" }]);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("new firmware shows its version and notes; a failed download and the cancel post to the router", async () => {
  foundNewFirmware();
  const { context, page, errors, posts } = await adminPage();
  try {
    const frame = await openCheckPage(page);
    await assert.doesNotReject(frame.locator("#new_version", { hasText: "V1.0.4.8" }).waitFor());
    const notes = frame.locator("#release_notes");
    assert.equal((await notes.innerText()).trim(), "Release Notes:\nFaster <Wi-Fi> on 5 GHz\nSecurity & stability");
    assert.equal(await frame.locator("#check_result").textContent(), "Newer firmware is available.");
    assert.equal(await frame.locator("#cancel_button").isVisible(), true);

    // The download runs in the router; its server cannot be reached either.
    await frame.locator("#download_button").click();
    await assert.doesNotReject(
      frame.locator("#check_result", { hasText: "The new firmware could not be downloaded." }).waitFor(),
    );
    await frame.locator("#cancel_button").click();
    await assert.doesNotReject(frame.locator("#check_button").waitFor());
    assert.deepEqual(posts, [
      { page: "CheckNewFW_upgrade.htm", body: "submit_flag=download_image" },
      { page: "UPG_upgrade.htm", body: "submit_flag=cancel_image" },
    ]);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("a downloaded image is installed after the confirmation and the router restarts", async () => {
  foundNewFirmware();
  const image = path.join(work, "new.img");
  execFileSync(MAKE_IMAGE, [image, "--version", "V1.0.4.8", "--region", "WW", "--body-size", "150000"]);
  const bytes = readFileSync(image);
  const { context, page, errors, posts } = await adminPage();
  try {
    // The test stands in for the router's download: it answers the post
    // itself and leaves what a verified download leaves.
    await page.route(/\/func\.cgi\?/, async (route) => {
      if (route.request().postData() !== "submit_flag=download_image") return route.continue();
      writeFileSync(tmp("uhttp-upgrade.img"), bytes);
      writeFileSync(tmp("auto_md5"), createHash("md5").update(bytes).digest("hex").toUpperCase() + "\n");
      writeFileSync(tmp("auto_image"), code(1100));
      return route.fulfill({
        contentType: "text/html",
        body: '<script>location.replace("/CheckNewFW_upgrade.htm")</script>',
      });
    });
    const frame = await openCheckPage(page);
    await frame.locator("#download_button").click();
    await assert.doesNotReject(
      frame.locator("#check_result", { hasText: "The new firmware is downloaded and checked." }).waitFor(),
    );
    await frame.locator("#install_button").click();

    // The write's progress page hands over to the restart page, which takes
    // the whole window.
    await page.waitForFunction(() => document.body.className.includes("shell-takeover"));
    await frame.locator("#bar").waitFor({ state: "attached" });
    const flash = readFileSync(path.join(ROOT, "dev/mtd8"));
    assert.ok(flash.subarray(0, bytes.length - HEADER).equals(bytes.subarray(HEADER)), "the partition holds the body");
    assert.deepEqual(posts, [
      { page: "CheckNewFW_upgrade.htm", body: "submit_flag=download_image" },
      { page: "UPG_process.htm", body: "submit_flag=write_image" },
    ]);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("both automatic update switches are saved by one Apply", async () => {
  set("auto_check_for_upgrade", "0");
  set("agree_auto_up_TC", "0");
  const { context, page, errors } = await adminPage();
  try {
    await page.goto(BASE + "/adv_index.htm");
    await page.locator("#sidemenu a[data-page~='UPG_upgrade.htm']").click();
    const frame = page.frameLocator("#formframe");
    await loaded(frame);
    await frame.locator("#auto_check").check();
    await frame.locator("#auto_install").check();
    await frame.locator("#auto_apply").click();
    await assert.doesNotReject(frame.locator("#saved_note.shown").waitFor());
    assert.equal(setting("auto_check_for_upgrade"), "1");
    assert.equal(setting("agree_auto_up_TC"), "1");
    await loaded(frame);
    assert.equal(await frame.locator("#auto_check").isChecked(), true);
    assert.equal(await frame.locator("#auto_install").isChecked(), true);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
    set("agree_auto_up_TC", "0");
  }
});
