// Language tables on the language page in a real browser: a broken table is
// refused with a message and changes nothing; a good Dutch table is sent,
// installed, and the whole shell switches to it. Started by
// tests/browser/run, which sets the environment.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const BASE = process.env.ORVIK_BASE;
const ROOT = process.env.ORVIK_ROOT;
const ADMIN = { username: "admin", password: "password" };
const SETTLE_MS = 30000;
const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const TOOL = path.join(REPO, "device/tools/make-language-table");

let browser;
let work;

function setting(key) {
  return execFileSync(process.env.ORVIK_CONFIG, ["get", key], { env: { ...process.env, ORVIK_ROOT: ROOT } })
    .toString()
    .replace(/\n$/, "");
}
function store(key, value) {
  execFileSync(process.env.ORVIK_CONFIG, ["set", key, value], { env: { ...process.env, ORVIK_ROOT: ROOT } });
}
function table(name, args) {
  const file = path.join(work, name);
  execFileSync(TOOL, [file, ...args]);
  return file;
}

before(async () => {
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM, args: ["--no-sandbox"] });
  work = mkdtempSync(path.join(tmpdir(), "orvik-language-"));
});

after(async () => {
  await browser?.close();
  rmSync(work, { recursive: true, force: true });
  // The tests that follow read the English words.
  for (const key of ["GUI_Region", "Language_Selection", "New_Language", "GUI_Region_New"]) store(key, "English");
});

async function openLanguagePage(page) {
  await page.goto(BASE + "/adv_index.htm");
  await page.locator("#sidemenu a[data-page~='LANG_language.htm']").click();
  await page.waitForFunction(() => {
    const doc = document.getElementById("formframe")?.contentDocument;
    return doc && doc.readyState === "complete" && doc.location.pathname.endsWith("/LANG_language.htm");
  });
  return page.frameLocator("#formframe");
}

test("language: an uploaded table is refused when broken and shown when good", async () => {
  const context = await browser.newContext({ httpCredentials: { ...ADMIN, send: "always" } });
  context.setDefaultTimeout(SETTLE_MS);
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  try {
    let frame = await openLanguagePage(page);
    // Nothing chosen: the page asks for a file.
    await frame.locator("#table_upload").click();
    await frame.locator(".field-error, #form_error.shown").first().waitFor();

    // A table with a member outside its folder: refused, nothing changes.
    await frame.locator("#table_file").setInputFiles(table("evil.bin", ["--hostile", "outside"]));
    await frame.locator("#table_upload").click();
    await frame.locator("#form_error", { hasText: "not a valid language table" }).waitFor();
    assert.equal(setting("GUI_Region"), "English");

    // A good Dutch table: installed, and the shell speaks Dutch.
    frame = await openLanguagePage(page);
    await frame.locator("#table_file").setInputFiles(table("ZT640-V1.0.0.3NL-Language.bin", ["--language", "Dutch"]));
    await frame.locator("#table_upload").click();
    await page.locator("#sidemenu a[data-page='FW_log.htm']", { hasText: "Logboeken" }).waitFor();
    assert.equal(setting("GUI_Region"), "Dutch");
    assert.equal(setting("StringTable_NonEnglish_Ver"), "V1.0.0.3");

    // The page shows its version and offers Dutch as a language on the router.
    frame = await openLanguagePage(page);
    await frame.locator("#table_version", { hasText: "V1.0.0.3" }).waitFor();
    await frame.locator("#language").selectOption("Dutch");
    assert.equal(await frame.locator("#download_hint").isVisible(), false);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
