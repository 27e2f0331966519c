// The management pages in a real browser: logging in and out, a list form
// through its waiting page, a guest who may look but not change, and the
// reboot form. Started by tests/browser/run, which sets the environment.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync } from "node:fs";
import http from "node:http";
import path from "node:path";
import { chromium } from "playwright-core";

const BASE = process.env.ORVIK_BASE;
const ROOT = process.env.ORVIK_ROOT;
const CONFIG = process.env.ORVIK_CONFIG;
const SCREENSHOTS = process.env.ORVIK_SCREENSHOTS;
const ADMIN = { username: "admin", password: "password" };
const GUEST = { username: "guest", password: "guest" };
// Waiting pages poll once a second; a device action here takes a moment.
const SETTLE_MS = 15000;

let browser;

before(async () => {
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM, args: ["--no-sandbox"] });
});

after(async () => {
  await browser?.close();
});

// A browser session that answers every login prompt with `who`.
async function session(who, viewport = { width: 1280, height: 800 }) {
  const context = await browser.newContext({ httpCredentials: { ...who, send: "always" }, viewport });
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  page.on("dialog", (dialog) => dialog.accept());
  return { context, page };
}

// The page shown in the shell's content frame.
function content(page) {
  return page.frameLocator("#formframe");
}

async function frameShows(page, name) {
  await page.waitForFunction(
    (want) => {
      const frame = document.getElementById("formframe");
      const doc = frame && frame.contentDocument;
      return doc && doc.readyState === "complete" && doc.location.pathname.endsWith("/" + want);
    },
    name,
    { timeout: SETTLE_MS },
  );
}

// One request outside the browser, to see the status the router answers.
function status(pathname, who) {
  const auth = "Basic " + Buffer.from(`${who.username}:${who.password}`).toString("base64");
  return new Promise((resolve, reject) => {
    http
      .get(BASE + pathname, { headers: { Authorization: auth } }, (res) => {
        res.resume();
        res.on("end", () => resolve(res.statusCode));
      })
      .on("error", reject);
  });
}

function setting(key) {
  return execFileSync(CONFIG, ["get", key], { env: { ...process.env, ORVIK_ROOT: ROOT } }).toString().trim();
}

function journal() {
  return readFileSync(path.join(ROOT, "sim/commands.log"), "utf8");
}

async function screenshot(page, name) {
  if (!SCREENSHOTS) return;
  await page.waitForLoadState("networkidle");
  mkdirSync(SCREENSHOTS, { recursive: true });
  await page.screenshot({ path: path.join(SCREENSHOTS, name) });
}

test("the administrator logs in, adds a port forwarding rule and deletes it again", async () => {
  const { context, page } = await session(ADMIN);
  try {
    await page.goto(BASE + "/");
    await page.waitForURL(/\/adv_index\.htm$/);
    await frameShows(page, "BAS_basic.htm");
    await content(page).locator("h1").filter({ hasText: "Router Status" }).waitFor();
    await content(page).locator("td.value", { hasText: "Orvik-Home-5G" }).waitFor();
    await screenshot(page, "home.png");

    await page.locator("#sidemenu a[data-page~='FW_forward.htm']").click();
    await frameShows(page, "FW_forward.htm");
    const forward = content(page);
    await forward.locator("#add_button").click();
    await forward.locator("#portname").fill("GameServer");
    await forward.locator("#srvtype").selectOption("TCP");
    await forward.locator("#ext_start").fill("27015");
    await forward.locator("#ext_end").fill("27016");
    await forward.locator("#service_ip").fill("192.168.1.20");
    await forward.locator("#editor .button-primary").click();

    // The waiting page polls the progress marker, then shows the list again.
    await frameShows(page, "FW_forward.htm");
    const row = forward.locator("#rows tr", { hasText: "GameServer" });
    await row.waitFor();
    assert.match(await row.innerText(), /27015-27016[\s\S]*192\.168\.1\.20/);
    assert.equal(setting("forwarding1"), "GameServer TCP 27015 27016 27015 27016 192.168.1.20 0 0");
    await screenshot(page, "port-forwarding.png");

    await row.click();
    await forward.locator("#del_button").click();
    await frameShows(page, "FW_forward.htm");
    await forward.locator("#empty").waitFor({ state: "visible" });
    assert.equal(await forward.locator("#rows tr").count(), 0);
    assert.equal(setting("forwarding1"), "");
  } finally {
    await context.close();
  }
});

test("logging out ends the session: the next request prompts again", async () => {
  const { context, page } = await session(ADMIN);
  try {
    await page.goto(BASE + "/adv_index.htm");
    await frameShows(page, "BAS_basic.htm");
    await page.locator("#logout").click();
    await page.waitForURL(/\/goodbye\.html$/);
    await page.locator("h1").filter({ hasText: "You have logged out" }).waitFor();
    // The next request must prompt again, even with the right password.
    assert.equal(await status("/BAS_basic.htm", ADMIN), 401);
    assert.equal(await status("/BAS_basic.htm", ADMIN), 200);
  } finally {
    await context.close();
  }
});

test("a guest sees the settings but cannot change them", async () => {
  const { context, page } = await session(GUEST);
  try {
    await page.goto(BASE + "/adv_index.htm");
    await frameShows(page, "BAS_basic.htm");
    await page.locator("#sidemenu a[data-page~='FW_forward.htm']").click();
    await frameShows(page, "FW_forward.htm");
    // The same form the administrator uses above.
    const forward = content(page);
    await forward.locator("#add_button").click();
    await forward.locator("#portname").fill("GuestRule");
    await forward.locator("#ext_start").fill("8080");
    await forward.locator("#service_ip").fill("192.168.1.30");
    const answer = page.waitForResponse((r) => r.url().includes("/apply.cgi"));
    await forward.locator("#editor .button-primary").click();
    assert.equal((await answer).status(), 400);
    assert.equal(setting("forwarding1"), "");
    assert.doesNotMatch(journal(), /GuestRule|192\.168\.1\.30/);
  } finally {
    await context.close();
  }
});

test("the reboot form shows the waiting page and reboots the router", async () => {
  const { context, page } = await session(ADMIN);
  try {
    await page.goto(BASE + "/adv_index.htm");
    await page.locator("#sidemenu a[data-page='reboot.htm']").click();
    await frameShows(page, "reboot.htm");
    const REBOOT = /^(reboot|shell)\t\/sbin\/reboot\b/m;
    assert.doesNotMatch(journal(), REBOOT);
    await content(page).locator("input[type=submit]").click();
    // The waiting page takes the whole window while the router restarts.
    await page.waitForURL(/\/apply\.cgi|\/pls_wait\.html/);
    await page.locator("img[src*='wait30.gif'], .spinner").first().waitFor();
    const deadline = Date.now() + SETTLE_MS;
    while (!REBOOT.test(journal()) && Date.now() < deadline) {
      await new Promise((r) => setTimeout(r, 200));
    }
    assert.match(journal(), REBOOT);
  } finally {
    await context.close();
  }
});

// Last: it leaves the router showing German.
test("the language page switches the whole shell to another language", async () => {
  const { context, page } = await session(ADMIN);
  try {
    await page.goto(BASE + "/adv_index.htm");
    await page.locator("#sidemenu a[data-page='LANG_language.htm']").click();
    await frameShows(page, "LANG_language.htm");
    await content(page).locator("#language").selectOption("German");
    await content(page).locator("#apply_button").click();
    // The page waits for the router, then reloads the shell in German.
    await page.locator("#sidemenu a[data-page='FW_log.htm']", { hasText: "Protokolle" }).waitFor({ timeout: SETTLE_MS });
    assert.equal(setting("GUI_Region"), "German");
  } finally {
    await context.close();
  }
});
