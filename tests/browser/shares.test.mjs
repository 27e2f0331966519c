// Browsing the shared folders of the sandbox USB disk under /shares with a
// real browser: the share list, a folder, a file fetched through the web
// server's download hand-over, and a share that asks for the login.
// Started by tests/browser/run, which sets the environment.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import path from "node:path";
import { chromium } from "playwright-core";

const BASE = process.env.ORVIK_BASE;
const ROOT = process.env.ORVIK_ROOT;
const SDA1 = "*ORVIK_USB*Orvik    Flash Disk*07A1B2C3D4E5F601*1\n";
const SHARES = ["My Music*/Music*0*0", "Documents*/Documents*1*0"];

let browser;

function setting(key, value) {
  execFileSync(process.env.ORVIK_CONFIG, value === null ? ["unset", key] : ["set", key, "-"], {
    env: { ...process.env, ORVIK_ROOT: ROOT },
    input: value ?? "",
  });
}

before(async () => {
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM, args: ["--no-sandbox"] });
  SHARES.forEach((share, i) => setting(`shared_usb_folder${i}`, share + SDA1));
});

after(async () => {
  await browser?.close();
  SHARES.forEach((_, i) => setting(`shared_usb_folder${i}`, null));
});

test("shares: list the shares, open a folder and fetch a file from it", async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  try {
    await page.goto(BASE + "/shares/");
    assert.equal(await page.locator("h1").textContent(), "127.0.0.1 - /");
    assert.deepEqual(await page.locator("pre a").allTextContents(), ["My Music", "Documents"]);

    await page.locator("pre a", { hasText: "My Music" }).click();
    await page.waitForURL(/\/shares\/My%20Music$/);
    assert.equal(await page.locator("h1").textContent(), "127.0.0.1 - /My Music/");
    const links = await page.locator("pre a").allTextContents();
    assert.equal(links[0], "[To Parent Directory]");
    assert.ok(links.includes("Demo Song.mp3"), links.join(", "));

    // The file itself: its bytes, as the web server sends the named file.
    const href = await page.locator("pre a", { hasText: "Demo Song.mp3" }).getAttribute("href");
    const response = await page.request.get(BASE + href);
    assert.equal(response.status(), 200);
    assert.equal(response.headers()["content-type"], 'audio/mpeg; charset="gbk"');
    assert.equal(response.headers()["content-security-policy"], "sandbox");
    const file = readFileSync(path.join(ROOT, "tmp/mnt/sda1/Music/Demo Song.mp3"));
    assert.deepEqual(Buffer.from(await response.body()), file);

    // Back up to the list of shares.
    await page.locator("pre a", { hasText: "[To Parent Directory]" }).click();
    await page.waitForURL(/\/shares$/);
    assert.deepEqual(await page.locator("pre a").allTextContents(), ["My Music", "Documents"]);
  } finally {
    await context.close();
  }
});

test("shares: a protected share asks for the login, then opens", async () => {
  const stranger = await browser.newContext();
  try {
    const response = await stranger.request.get(BASE + "/shares/Documents/");
    assert.equal(response.status(), 401);
  } finally {
    await stranger.close();
  }
  const context = await browser.newContext({
    httpCredentials: { username: "admin", password: "password", send: "always" },
  });
  const page = await context.newPage();
  try {
    // The browser's first visit is remembered and challenged once.
    await page.goto(BASE + "/shares/Documents/");
    await page.goto(BASE + "/shares/Documents/");
    assert.equal(await page.locator("h1").textContent(), "127.0.0.1 - /Documents/");
    const text = await page.request.get(BASE + "/shares/Documents/readme.txt");
    assert.equal(text.status(), 200);
    assert.match(await text.text(), /This disk is shared by the router/);
  } finally {
    await context.close();
  }
});
